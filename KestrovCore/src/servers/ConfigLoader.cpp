#include "servers/ConfigLoader.h"

#include "io/PrivateFile.h"
#include "json/JsonText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace kestrov::ConfigLoader {

namespace {

// Far more than any lab's list (an entry takes about 1.5 kB); a file larger than this is no list.
constexpr qint64 largestFileBytes = qint64(8) << 20;

// The list a change starts from. Whatever is in a file that does not load would be lost for good by
// replacing it, so such a file refuses every change.
std::expected<QList<ServerConfig>, QString> loadBeforeWriting(const QString& path)
{
    auto servers = load(path);
    if (!servers)
        return std::unexpected(QStringLiteral("Not saved, to keep the existing file: ") + servers.error());
    return servers;
}

std::expected<void, QString> write(const QList<ServerConfig>& servers, const QString& path)
{
    QJsonArray array;
    for (const ServerConfig& server : servers)
        array.append(server.toJson());
    return PrivateFile::writeAtomically(path, JsonText::pretty(array));
}

// A text as a JSON string literal, quotes and escapes included.
QString jsonString(const QString& text)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// The example keeps this key order on purpose, so it is written from text rather than from a record.
QByteArray exampleText()
{
    const QString user = AccountName::current();
    const QString lines[] = {
        QStringLiteral("["),
        QStringLiteral("  {"),
        QStringLiteral("    \"name\": \"gpu-lab-a\","),
        QStringLiteral("    \"host\": \"192.168.10.21\","),
        QStringLiteral("    \"user\": %1,").arg(jsonString(user)),
        QStringLiteral("    \"port\": 22,"),
        QStringLiteral("    \"identityFile\": \"~/.ssh/id_ed25519\","),
        QStringLiteral("    \"password\": \"\","),
        QStringLiteral("    \"proxyJump\": null,"),
        QStringLiteral("    \"sudoEnabled\": false,"),
        QStringLiteral("    \"sudoPassword\": \"\","),
        QStringLiteral("    \"sudoUsesSSHPassword\": true,"),
        QStringLiteral("    \"connectTimeoutSeconds\": 8,"),
        QStringLiteral("    \"processLimit\": 300,"),
        QStringLiteral("    \"agentEnabled\": false,"),
        QStringLiteral("    \"agentPort\": 8765,"),
        QStringLiteral("    \"agentCapabilities\": [\"gpuTelemetry\", \"processTable\", \"usageSummaries\"],"),
        QStringLiteral("    \"agentSummaryDays\": 14,"),
        QStringLiteral("    \"agentMonitoredUsers\": [],"),
        QStringLiteral("    \"agentEventDBRoot\": %1,").arg(jsonString(ServerConfig::defaultAgentEventDBRoot())),
        QStringLiteral("    \"agentEventDBAlertThresholdGB\": 50,"),
        QStringLiteral("    \"agentEventDBAlertEmail\": %1,")
            .arg(jsonString(ServerConfig::defaultAgentEventDBAlertEmail())),
        QStringLiteral("    \"agentEventDBEmailTemplate\": \"operations\","),
        QStringLiteral("    \"agentEventDBSMTPHost\": \"\","),
        QStringLiteral("    \"agentEventDBSMTPPort\": 25,"),
        QStringLiteral("    \"agentEventDBSMTPFrom\": \"\","),
        QStringLiteral("    \"agentEventDBSMTPStartTLS\": false,"),
        QStringLiteral("    \"strictHostKeyChecking\": false,"),
        QStringLiteral("    \"logPaths\": [%1],")
            .arg(jsonString(QStringLiteral("/home/") + user + QStringLiteral("/runs/latest/train.log"))),
        QStringLiteral("    \"tags\": [\"h100\", \"lab\"],"),
        QStringLiteral("    \"isEnabled\": false,"),
        QStringLiteral("    \"inferenceManagerPath\": null,"),
        QStringLiteral("    \"inferenceManagerPython\": null"),
        QStringLiteral("  }"),
        QStringLiteral("]"),
    };
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    return text.toUtf8();
}

} // namespace

QString defaultURL()
{
    return QDir::homePath() + QStringLiteral("/.kestrov/servers.json");
}

std::expected<QList<ServerConfig>, QString> load(const QString& path)
{
    const auto bytes = PrivateFile::readRegular(path, largestFileBytes);
    if (!bytes && bytes.error().kind == FileReadError::Kind::missing)
        return QList<ServerConfig>();
    if (!bytes)
        return std::unexpected(bytes.error().message);

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return std::unexpected(QStringLiteral("%1 is not valid JSON: %2 at offset %3")
                                   .arg(path, parseError.errorString(), QString::number(parseError.offset)));
    }
    if (!document.isArray())
        return std::unexpected(QStringLiteral("%1 does not hold a list of servers (a JSON array)").arg(path));

    const QJsonArray array = document.array();
    QList<ServerConfig> servers;
    servers.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto server = ServerConfig::fromJson(array.at(i));
        if (!server) {
            return std::unexpected(QStringLiteral("%1: server entry %2 is not a valid server (\"name\" and "
                                                  "\"host\" must be texts, and every other value must have "
                                                  "its right type)")
                                       .arg(path, QString::number(i + 1)));
        }
        servers.append(std::move(*server));
    }
    return servers;
}

std::expected<void, QString> save(const QList<ServerConfig>& servers, const QString& path)
{
    if (auto current = loadBeforeWriting(path); !current)
        return std::unexpected(current.error());
    return write(servers, path);
}

std::expected<QList<ServerConfig>, QString> upsert(const ServerConfig& server, const QString& path)
{
    auto servers = loadBeforeWriting(path);
    if (!servers)
        return servers;
    const auto same = std::find_if(servers->begin(), servers->end(),
                                   [&](const ServerConfig& entry) { return entry.id == server.id; });
    if (same != servers->end())
        *same = server;
    else
        servers->append(server);
    if (auto written = write(*servers, path); !written)
        return std::unexpected(written.error());
    return servers;
}

std::expected<QList<ServerConfig>, QString> remove(const QUuid& id, const QString& path)
{
    auto servers = loadBeforeWriting(path);
    if (!servers)
        return servers;
    servers->removeIf([&](const ServerConfig& entry) { return entry.id == id; });
    if (auto written = write(*servers, path); !written)
        return std::unexpected(written.error());
    return servers;
}

std::expected<void, QString> writeExampleIfMissing(const QString& path)
{
    if (QFileInfo::exists(path))
        return {};
    return PrivateFile::writeAtomically(path, exampleText());
}

} // namespace kestrov::ConfigLoader
