#include "mail/NotifyRequest.h"

#include "agent/AgentPortOwnership.h"
#include "json/UUIDText.h"
#include "text/ShellQuote.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace kestrov {

namespace {

constexpr qint64 minimumPort = 1;
constexpr qint64 maximumPort = 65535;
constexpr double extraSeconds = 10;
constexpr double floorSeconds = 14;

QString curlPost(bool withToken)
{
    return QStringLiteral("curl -fsS --max-time 8 -X POST -H 'Content-Type: application/json'")
        + (withToken ? QStringLiteral(" -H @\"$h\"") : QString())
        + QStringLiteral(" -H 'Expect:' --data-binary @\"$f\"");
}

QJsonObject mailObject(const QString& subject,
                       const QString& htmlBody,
                       const QString& textBody,
                       const QStringList& recipients,
                       const QString& tag)
{
    return QJsonObject{{QStringLiteral("subject"), subject},
                       {QStringLiteral("htmlBody"), htmlBody},
                       {QStringLiteral("body"), textBody},
                       {QStringLiteral("recipients"), QJsonArray::fromStringList(recipients)},
                       {QStringLiteral("tag"), tag}};
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QString NotifyRequest::command(const ServerConfig& server, std::optional<qint64> portOverride, bool withToken)
{
    const qint64 port = portOverride.value_or(server.agentPort);
    // Not trimmed: a socket path of blanks is a path like any other.
    const QString socket
        = server.agentUnixSocket.isEmpty() ? QString::fromLatin1(defaultSocket) : server.agentUnixSocket;
    // The traps are set before the files exist, so a command ended at any point (the server's time limit sends
    // SIGTERM) leaves none behind.
    QString line
        = QStringLiteral("umask 077; h=; f=; trap 'rm -f -- \"$h\" \"$f\"' EXIT; trap 'exit 1' HUP INT TERM; ");
    if (withToken) {
        // read is a shell builtin: the token passes through no process's arguments.
        line += QStringLiteral("h=$(mktemp) && f=$(mktemp) || exit 1; IFS= read -r line || exit 1; "
                               "printf '%s\\n' \"$line\" >\"$h\"; line=; ");
    } else {
        line += QStringLiteral("f=$(mktemp) || exit 1; ");
    }
    line += QStringLiteral("cat >\"$f\"; ") + curlPost(withToken) + QStringLiteral(" --unix-socket ")
        + ShellQuote::quoted(socket) + QStringLiteral(" http://localhost/v1/notify 2>/dev/null; rc=$?; ");
    if (port >= minimumPort && port <= maximumPort) {
        const QString portText = QString::number(port);
        // The port is tried only when nothing can have reached the agent over the socket: curl refused an option it
        // does not know (2: an old curl without --unix-socket) or a feature it was built without (4), found nobody
        // listening (7), or the socket's server answered with an error (22). After a time-out (28), an empty reply
        // (52) or a broken receive (56) the mail may have gone out, and a second try could send it twice.
        line += QStringLiteral("case \"$rc\" in 2|4|7|22) if ") + portOwnedBySystem(port) + QStringLiteral("; then ")
            + curlPost(withToken) + QStringLiteral(" http://127.0.0.1:") + portText
            + QStringLiteral("/v1/notify; rc=$?; else echo 'no agent of a system account listens on 127.0.0.1:")
            + portText + QStringLiteral("' >&2; fi;; esac; ");
    }
    return line + QStringLiteral("exit \"$rc\"");
}

QString NotifyRequest::remoteInput(const QString& json, const std::optional<QString>& token)
{
    if (!token)
        return json;
    return QStringLiteral("Authorization: Bearer ") + *token + u'\n' + json;
}

bool NotifyRequest::tokenIsUsable(QStringView token)
{
    return !token.isEmpty()
        && std::ranges::none_of(token, [](QChar c) { return c.category() == QChar::Other_Control; });
}

double NotifyRequest::timeoutSeconds(const ServerConfig& server)
{
    return std::max(static_cast<double>(server.connectTimeoutSeconds) + extraSeconds, floorSeconds);
}

QByteArray NotifyRequest::eventPayload(const LabDanthEvent& event,
                                       const EmailRenderer::Rendered& mail,
                                       const QStringList& recipients)
{
    QJsonObject payload = mailObject(mail.subject, mail.html, mail.text, recipients,
                                     QStringLiteral("lab-danth.") + rawValue(event.kind));
    payload.insert(QStringLiteral("context"),
                   QJsonObject{{QStringLiteral("eventID"), uuidText(event.id)},
                               {QStringLiteral("serverName"), event.serverName},
                               {QStringLiteral("runID"),
                                event.runID ? QJsonValue(uuidText(*event.runID)) : QJsonValue(QJsonValue::Null)},
                               {QStringLiteral("kind"), rawValue(event.kind)},
                               {QStringLiteral("severity"), rawValue(event.severity)}});
    return compact(payload);
}

QByteArray NotifyRequest::oneOffPayload(const QString& subject,
                                        const QString& htmlBody,
                                        const QString& textBody,
                                        const QStringList& recipients,
                                        const QString& tag)
{
    return compact(mailObject(subject, htmlBody, textBody, recipients, tag));
}

} // namespace kestrov
