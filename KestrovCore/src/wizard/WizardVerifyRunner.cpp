#include "wizard/WizardVerifyRunner.h"

#include "agent/AgentPortOwnership.h"
#include "concurrent/Chain.h"
#include "text/ShellQuote.h"
#include "wizard/WizardConnectivity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace kestrov {

namespace {

const QString defaultAgentSocket = QStringLiteral("/run/kestrov-agent/agent.sock");

// The top-level object of a JSON text; none for anything else.
std::optional<QJsonObject> jsonObject(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The version the export names in its first agent status; "unknown" unless "agentStatuses" is a
// non-empty list of objects whose first one has a text "version".
QString exportedVersion(const QJsonObject& document)
{
    const QJsonValue statuses = document.value(QStringLiteral("agentStatuses"));
    const QJsonArray list = statuses.toArray();
    const bool allObjects = std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); });
    if (!statuses.isArray() || list.isEmpty() || !allObjects)
        return QStringLiteral("unknown");
    const QJsonValue version = list.first().toObject().value(QStringLiteral("version"));
    return version.isString() ? version.toString() : QStringLiteral("unknown");
}

// The socket path is quoted like every other value in a command line, so that a quote inside it
// cannot end the quoting; an ordinary path reads exactly as between two plain single quotes. The
// port is asked only when a system account listens on it, as the collection asks it: any account may
// listen on a free port, and its program must not pass for the agent. Otherwise the command fails
// with status 1, saying why on standard error.
QString socketThenPort(const ServerConfig& server, const QString& socketCurl, const QString& portCurl)
{
    return QStringLiteral("curl ") + socketCurl.arg(ShellQuote::quoted(WizardVerifyRunner::agentSocketPath(server)))
        + QStringLiteral(" 2>/dev/null || if ") + portOwnedBySystem(server.agentPort) + QStringLiteral("; then curl ")
        + portCurl.arg(server.agentPort) + QStringLiteral("; else printf '%s' ")
        + ShellQuote::quoted(WizardVerifyRunner::portNotBelievedText(server.agentPort))
        + QStringLiteral(" >&2; false; fi");
}

} // namespace

QString WizardVerifyRunner::agentSocketPath(const ServerConfig& server)
{
    return server.agentUnixSocket.isEmpty() ? defaultAgentSocket : server.agentUnixSocket;
}

QString WizardVerifyRunner::portNotBelievedText(qint64 port)
{
    return QStringLiteral("The agent's socket did not answer, and no system service listens on 127.0.0.1:")
        + QString::number(port) + u'.';
}

QString WizardVerifyRunner::agentHealthCommand(const ServerConfig& server)
{
    return socketThenPort(server, QStringLiteral("-fsS --max-time 3 --unix-socket %1 http://localhost/healthz"),
                          QStringLiteral("-fsS --max-time 3 http://127.0.0.1:%1/healthz"));
}

QString WizardVerifyRunner::agentCapabilitiesCommand(const ServerConfig& server)
{
    return socketThenPort(server,
                          QStringLiteral("-fsS --max-time 4 --unix-socket %1 'http://localhost/v1/export?days=1'"),
                          QStringLiteral("-fsS --max-time 4 'http://127.0.0.1:%1/v1/export?days=1'"));
}

WizardCheckStatus WizardVerifyRunner::reachabilityStatus(const QString& host, qint64 port, bool reachable)
{
    const QString address = host + u':' + QString::number(port);
    if (reachable)
        return WizardCheckStatus::passed(QStringLiteral("TCP connection to ") + address
                                         + QStringLiteral(" succeeded."));
    return WizardCheckStatus::failed(
        QStringLiteral("Could not open a TCP connection to ") + address
        + QStringLiteral(". Check the host, port, and that the machine is on the network."));
}

WizardCheckStatus WizardVerifyRunner::sshAuthStatus(const ServerConfig& server, const ConnectionTestOutcome& outcome)
{
    if (!outcome)
        return WizardCheckStatus::failed(QStringLiteral("SSH authentication failed: ") + description(outcome.error()));
    return WizardCheckStatus::passed(QStringLiteral("Authenticated as ") + server.destination()
                                     + QStringLiteral(" \u2014 ") + outcome->message);
}

WizardCheckStatus WizardVerifyRunner::agentHealthStatus(const ServerConfig& server, const CommandOutput& output)
{
    const QString port = QString::number(server.agentPort);
    if (!output) {
        return WizardCheckStatus::failed(QStringLiteral("Could not reach the telemetry agent on port ") + port
                                         + QStringLiteral(": ") + description(output.error()));
    }
    const auto document = jsonObject(*output);
    if (!document || document->value(QStringLiteral("ok")) != QJsonValue(true)) {
        return WizardCheckStatus::failed(QStringLiteral("The telemetry agent on port ") + port
                                         + QStringLiteral(" did not return a healthy /healthz response."));
    }
    const QJsonValue version = document->value(QStringLiteral("version"));
    return WizardCheckStatus::passed(QStringLiteral("Agent responded healthy (version ")
                                     + (version.isString() ? version.toString() : QStringLiteral("unknown"))
                                     + QStringLiteral(")."));
}

WizardCheckStatus WizardVerifyRunner::agentCapabilitiesStatus(const CommandOutput& output)
{
    if (!output)
        return WizardCheckStatus::failed(QStringLiteral("Could not read the agent's capabilities: ")
                                         + description(output.error()));
    const auto document = jsonObject(*output);
    if (!document)
        return WizardCheckStatus::failed(QStringLiteral("The agent's /v1/export did not return valid JSON."));
    const QString version = exportedVersion(*document);
    if (document->contains(QStringLiteral("identity")) || document->contains(QStringLiteral("capabilities")))
        return WizardCheckStatus::passed(QStringLiteral("Agent ") + version
                                         + QStringLiteral(" advertises identity/scoping capabilities."));
    return WizardCheckStatus::passed(QStringLiteral("Agent ") + version
                                     + QStringLiteral(" responded (no identity/scoping capabilities advertised by "
                                                      "this version)."));
}

QFuture<WizardCheckStatus> WizardVerifyRunner::probeReachability(const QString& host, qint64 port) const
{
    return chain(WizardConnectivity::probeTCP(host, port, reachabilityTimeoutSeconds))
        .then(QtFuture::Launch::Sync,
              [host, port](bool reachable) { return reachabilityStatus(host, port, reachable); });
}

QFuture<WizardCheckStatus> WizardVerifyRunner::probeSSHAuth(const ServerConfig& server) const
{
    return chain(sshRunner.testConnectionAsync(server, std::nullopt))
        .then(QtFuture::Launch::Sync,
              [server](const ConnectionTestOutcome& outcome) { return sshAuthStatus(server, outcome); });
}

QFuture<WizardCheckStatus> WizardVerifyRunner::probeAgentHealth(const ServerConfig& server) const
{
    return chain(sshRunner.runAsync(agentHealthCommand(server), server, agentHealthTimeoutSeconds))
        .then(QtFuture::Launch::Sync,
              [server](const CommandOutput& output) { return agentHealthStatus(server, output); });
}

QFuture<WizardCheckStatus> WizardVerifyRunner::probeAgentCapabilities(const ServerConfig& server) const
{
    return chain(sshRunner.runAsync(agentCapabilitiesCommand(server), server, agentCapabilitiesTimeoutSeconds))
        .then(QtFuture::Launch::Sync, [](const CommandOutput& output) { return agentCapabilitiesStatus(output); });
}

} // namespace kestrov
