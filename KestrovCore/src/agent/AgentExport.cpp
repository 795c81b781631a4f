#include "agent/AgentExport.h"

#include "agent/AgentPortOwnership.h"
#include "agent/AgentResponse.h"
#include "collection/TelemetryCommand.h"
#include "concurrent/Chain.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>

namespace kestrov {

namespace {

constexpr qint64 minimumSummaryDays = 1;
constexpr qint64 maximumSummaryDays = 90;
constexpr qint64 minimumPort = 1;
constexpr qint64 maximumPort = 65535;
constexpr double exportExtraSeconds = 3;
constexpr double exportFloorSeconds = 6;

const QString defaultSocket = QStringLiteral("/run/kestrov-agent/agent.sock");

// The characters a URL query keeps as they are: RFC 3986's unreserved ones, which percent encoding
// never touches, and these sub-delimiters and separators. The commas between user names stay commas.
const QByteArray queryCharacters = QByteArrayLiteral("!$&'()*+,/:;=?@");

// Export documents carry whole-second ISO-8601 dates; one context for every server task, read only.
const JsonContext& agentDecoder()
{
    static const JsonContext context{JsonDateForm::iso8601, systemClock()};
    return context;
}

// "/v1/export?days=N", and "&users=" with the monitored users when any is left after trimming.
QString exportPath(const ServerConfig& server)
{
    const qint64 days = std::clamp(server.agentSummaryDays, minimumSummaryDays, maximumSummaryDays);
    QString path = QStringLiteral("/v1/export?days=") + QString::number(days);
    QStringList users;
    for (const QString& user : server.agentMonitoredUsers) {
        const QStringView trimmed = TextRules::trimmed(user);
        if (!trimmed.isEmpty())
            users << trimmed.toString();
    }
    const QString joined = users.join(u',');
    // A text that is no valid UTF-16 (a lone surrogate) has no UTF-8 form to encode: no users then.
    if (!joined.isEmpty() && QStringView(joined).isValidUtf16())
        path += QStringLiteral("&users=") + QString::fromLatin1(joined.toUtf8().toPercentEncoding(queryCharacters));
    return path;
}

} // namespace

std::optional<AgentExport> AgentExport::decode(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object(), agentDecoder());
}

TelemetryBundleResult AgentExport::bundleResult() const
{
    // No pass token: the agent's process table lists no process of the collection's.
    return TelemetryBundleResult{bundle,           usage,        network,  agent, labEvents, labEventStore,
                                 trainingRecorder, modelManager, QString()};
}

QString agentExportCommand(const ServerConfig& server)
{
    const QString path = exportPath(server);
    const qint64 port = std::clamp(server.agentPort, minimumPort, maximumPort);
    // Not trimmed: a socket path of blanks is a path like any other.
    const QString socket = server.agentUnixSocket.isEmpty() ? defaultSocket : server.agentUnixSocket;
    // A failed curl still prints its write-out ("\n000") and may have printed part of a body, so the
    // socket attempt's output is kept aside and printed only when that attempt succeeded; otherwise
    // the port attempt's answer would follow those leftovers and no longer read as an export. The port
    // is asked only when a system account listens on it; otherwise the command fails, which reads as
    // an unreachable agent.
    return QStringLiteral("command -v curl >/dev/null 2>&1 && { reply=$(curl -sS --max-time 2 --unix-socket ")
        + ShellQuote::quoted(socket) + QStringLiteral(" -w '\\n%{http_code}' ")
        + ShellQuote::quoted(QStringLiteral("http://localhost") + path)
        + QStringLiteral(" 2>/dev/null) && printf '%s' \"$reply\" || { ") + portOwnedBySystem(port)
        + QStringLiteral(" && curl -sS --max-time 2 -w '\\n%{http_code}' ")
        + ShellQuote::quoted(QStringLiteral("http://127.0.0.1:") + QString::number(port) + path)
        + QStringLiteral("; }; }");
}

AgentExportOutcome
readAgentExport(const ServerConfig& server, const CommandOutput& output, const IngestionHook& onIngestionBytes)
{
    // The runner's own error says nothing the user can act on here: the script is tried instead.
    if (!output)
        return std::unexpected(AgentTransportError::unreachable());
    const std::optional<AgentResponse> response = AgentResponse::split(*output);
    if (!response)
        return std::unexpected(AgentTransportError::unreachable());
    switch (response->status) {
    case 200:
        break;
    case 403:
        return std::unexpected(AgentTransportError::forbidden(response->body));
    case 503:
        return std::unexpected(AgentTransportError::notReady());
    default:
        return std::unexpected(AgentTransportError::httpStatus(response->status));
    }
    const QByteArray body = response->body.toUtf8();
    const std::optional<AgentExport> document = AgentExport::decode(body);
    if (!document)
        return std::unexpected(AgentTransportError::malformedResponse());
    if (onIngestionBytes)
        onIngestionBytes(server.name, body.size());
    return document->bundleResult();
}

QFuture<AgentExportOutcome> collectAgentExport(const CollectionContext& context, const ServerConfig& server)
{
    return chain(context.runner->runAsync(agentExportCommand(server), server,
                                          remoteTimeoutSeconds(server, exportExtraSeconds, exportFloorSeconds)))
        .then(QtFuture::Launch::Async, [server, hook = context.onIngestionBytes](const CommandOutput& output) {
            return readAgentExport(server, output, hook);
        });
}

} // namespace kestrov
