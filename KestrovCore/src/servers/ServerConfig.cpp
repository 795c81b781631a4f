#include "servers/ServerConfig.h"

#include "model/StableID.h"
#include "text/TextRules.h"

#include <QHashFunctions>

namespace kestrov {

namespace {

size_t hashOptional(const std::optional<QString>& text, size_t seed)
{
    return text ? qHashMulti(seed, true, *text) : qHashMulti(seed, false);
}

} // namespace

QList<QString> ServerConfig::defaultAgentCapabilities()
{
    return {QStringLiteral("gpuTelemetry"), QStringLiteral("processTable"), QStringLiteral("usageSummaries")};
}

QString ServerConfig::defaultAgentEventDBRoot()
{
    return QStringLiteral("/scratch/orvanetti/oriv-danth");
}

QString ServerConfig::defaultAgentEventDBAlertEmail()
{
    return QStringLiteral("gpu-lab-alerts@example.org");
}

QString ServerConfig::defaultAgentEventDBEmailTemplate()
{
    return QStringLiteral("operations");
}

QUuid ServerConfig::derivedID(const QString& user, const QString& host, qint64 port)
{
    return StableID::uuid(QStringLiteral("server:") + user + u'@' + host + u':' + QString::number(port));
}

std::optional<ServerConfig> ServerConfig::fromJson(const QJsonValue& value, const JsonContext& context)
{
    auto server = decodeRecord<ServerConfig>(value, context);
    if (!server)
        return std::nullopt;
    // A missing, null or malformed identifier is no error: the entry gets the derived one, which
    // is written out on the next save.
    if (!JsonCodec<QUuid>::read(value.toObject().value(QStringLiteral("id")), context))
        server->id = derivedID(server->user, server->host, server->port);
    return server;
}

QString ServerConfig::destination() const
{
    const QStringView trimmedUser = TextRules::trimmed(user);
    if (trimmedUser.isEmpty())
        return host;
    return trimmedUser.toString() + u'@' + host;
}

QString ServerConfig::loginName() const
{
    const QStringView trimmedUser = TextRules::trimmed(user);
    return trimmedUser.isEmpty() ? AccountName::current() : trimmedUser.toString();
}

QString ServerConfig::displayAddress() const
{
    return destination() + u':' + QString::number(port);
}

bool ServerConfig::supportsInferenceControl() const
{
    return TextRules::trimmedOrAbsent(inferenceManagerPath).has_value();
}

QString ServerConfig::resolvedManagerPython() const
{
    // The interpreter is returned exactly as stored; only the test for "set" trims it.
    if (TextRules::trimmedOrAbsent(inferenceManagerPython))
        return *inferenceManagerPython;
    return TextRules::trimmedOrAbsent(inferenceManagerPath).value_or(QString()) + QStringLiteral("/.venv/bin/python");
}

bool ServerConfig::hasPlaintextPassword() const
{
    return TextRules::trimmedOrAbsent(password).has_value();
}

bool ServerConfig::hasPlaintextSudoPassword() const
{
    return TextRules::trimmedOrAbsent(sudoPassword).has_value();
}

size_t qHash(const ServerConfig& s, size_t seed)
{
    seed = qHashMulti(seed, s.id, s.name, s.host, s.user, s.port);
    seed = hashOptional(s.identityFile, seed);
    seed = hashOptional(s.password, seed);
    seed = hashOptional(s.proxyJump, seed);
    seed = qHashMulti(seed, s.sudoEnabled);
    seed = hashOptional(s.sudoPassword, seed);
    seed = qHashMulti(seed, s.sudoUsesSSHPassword, s.connectTimeoutSeconds, s.processLimit,
                      s.processAnomalyAlertsEnabled, s.wildProcessCPUThreshold, s.wildProcessMemoryGBThreshold,
                      s.agentEnabled, s.agentPort, s.agentUnixSocket, s.agentCapabilities, s.agentSummaryDays,
                      s.agentMonitoredUsers, s.agentEventDBRoot, s.agentEventDBAlertThresholdGB,
                      s.agentEventDBAlertEmail, s.agentEventDBEmailTemplate, s.agentEventDBSMTPHost,
                      s.agentEventDBSMTPPort, s.agentEventDBSMTPFrom, s.agentEventDBSMTPStartTLS,
                      s.strictHostKeyChecking, s.logPaths, s.tags, s.isEnabled);
    seed = hashOptional(s.inferenceManagerPath, seed);
    return hashOptional(s.inferenceManagerPython, seed);
}

} // namespace kestrov
