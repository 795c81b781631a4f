#include "mail/LabDanthMailer.h"

#include "AppIdentity.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "design/settings/Preferences.h"
#include "log/Log.h"
#include "mail/MailAddresses.h"
#include "mail/NotifyRequest.h"
#include "secrets/SecretStore.h"

#include <QStringDecoder>

namespace kestrov {

namespace {

const LogComponent log(logNotifications, "LabDanthMailer");

using Token = std::optional<QString>;

Token nonEmpty(const QString& text)
{
    return text.isEmpty() ? Token() : Token(text);
}

// The payload as the text the runner writes; none when its bytes are no UTF-8.
std::optional<QString> payloadText(const QByteArray& payload)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(payload);
    if (payload.isEmpty() || decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

LabDanthMailer::LabDanthMailer(Preferences& preferences, Parts parts, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_parts(std::move(parts))
{
    if (!m_parts.render) {
        m_parts.render = [](const LabDanthEvent& event, const std::optional<TrainingRun>& run) {
            return EmailRenderer::render(event, run);
        };
    }
}

LabDanthMailConfig LabDanthMailer::readConfig() const
{
    return LabDanthMailConfig::read(m_preferences, m_parts.defaultRecipients);
}

QString LabDanthMailer::tokenSecretService()
{
    return mainBundleIdentifier() + QStringLiteral(".lab-mail-notify-token");
}

QString LabDanthMailer::tokenSecretAccount()
{
    return QLatin1StringView(PreferenceKey::emailNotifyToken).toString();
}

void LabDanthMailer::handle(const LabDanthEvent& event,
                            const std::optional<TrainingRun>& run,
                            const std::optional<ServerConfig>& server)
{
    const LabDanthMailConfig config = readConfig();
    if (config.mutes(event.kind, event.runID))
        return;
    const QString kind = rawValue(event.kind);
    if (!server) {
        log.info() << "no ServerConfig for" << event.serverName + QStringLiteral("; dropping") << kind;
        return;
    }
    if (config.recipients.isEmpty()) {
        // Every event of a program without recipients would say it again.
        if (!m_toldNoRecipients)
            log.warning() << "no recipients configured; dropping" << kind;
        m_toldNoRecipients = true;
        return;
    }
    const quint64 task = ++m_nextTask;
    m_inflight.insert(event.id, task);
    // The continuations run on the main thread and only while the mailer exists.
    chain(lookUpToken(config))
        .then(this,
              [this, event, run, server = *server, config](const Token& token) {
                  return chain(m_parts.render(event, run))
                      .then(this,
                            [this, event, server, config, token](const EmailRenderer::Rendered& mail) {
                                const QByteArray payload = NotifyRequest::eventPayload(event, mail, config.recipients);
                                if (!payloadText(payload)) {
                                    const QString reason = QStringLiteral("could not serialize event ")
                                        + uuidText(event.id) + QStringLiteral(" payload");
                                    log.warning() << reason;
                                    return readyFuture(MailOutcome(std::unexpected(reason)));
                                }
                                return deliver(payload, server, config, token);
                            })
                      .unwrap();
              })
        .unwrap()
        .then(this, [this, id = event.id, task, kind](const MailOutcome& outcome) {
            if (!outcome)
                log.warning() << "/v1/notify SSH delivery failed for" << kind + u':' << outcome.error();
            // A later handle of the same event owns the entry now; this task leaves it alone.
            if (m_inflight.value(id) == task)
                m_inflight.remove(id);
        });
}

QFuture<MailOutcome> LabDanthMailer::sendOneOff(const QString& subject,
                                                const QString& htmlBody,
                                                const QString& textBody,
                                                const QStringList& recipients,
                                                const QString& tag,
                                                const ServerConfig& server)
{
    const LabDanthMailConfig config = readConfig();
    QStringList to = config.recipients;
    if (!recipients.isEmpty()) {
        // Each given recipient is one address and only its address goes on: a line break or a second address
        // hidden in one would reach the agent as part of the list.
        to.clear();
        for (const QString& recipient : recipients) {
            const std::expected<QStringList, QString> one = MailAddresses::parse(recipient);
            if (!one || one->size() != 1) {
                const QString reason
                    = one ? QStringLiteral("each recipient must be one mail address; dropping ") + tag : one.error();
                log.warning() << "sendOneOff:" << reason;
                return readyFuture(MailOutcome(std::unexpected(reason)));
            }
            to << one->first();
        }
    }
    if (to.isEmpty()) {
        const QString reason = QStringLiteral("no recipients configured; dropping ") + tag;
        log.warning() << reason;
        return readyFuture(MailOutcome(std::unexpected(reason)));
    }
    const QByteArray payload = NotifyRequest::oneOffPayload(subject, htmlBody, textBody, to, tag);
    if (!payloadText(payload)) {
        const QString reason = QStringLiteral("sendOneOff: payload serialization failed");
        log.warning() << reason;
        return readyFuture(MailOutcome(std::unexpected(reason)));
    }
    return chain(lookUpToken(config))
        .then(this,
              [this, payload, server, config](const Token& token) { return deliver(payload, server, config, token); })
        .unwrap()
        .then(this, [](const MailOutcome& outcome) {
            if (!outcome)
                log.warning() << "sendOneOff SSH delivery failed:" << outcome.error();
            return outcome;
        });
}

QFuture<Token> LabDanthMailer::lookUpToken(const LabDanthMailConfig& config) const
{
    const Token preference = nonEmpty(config.notifyToken);
    if (!m_parts.secrets)
        return readyFuture(preference);
    // A store that fails (locked, no Secret Service) counts as holding no token.
    return chain(m_parts.secrets->read(tokenSecretService(), tokenSecretAccount()))
        .then(QtFuture::Launch::Sync, [preference](const SecretRead& read) -> Token {
            if (read && *read) {
                if (const std::optional<QString> text = payloadText(**read); text && !text->isEmpty())
                    return text;
            }
            return preference;
        });
}

QFuture<MailOutcome> LabDanthMailer::deliver(const QByteArray& payload,
                                             const ServerConfig& server,
                                             const LabDanthMailConfig& config,
                                             const Token& token) const
{
    // A line break in the token would add headers of its own; the token itself is never logged.
    if (token && !NotifyRequest::tokenIsUsable(*token)) {
        return readyFuture(MailOutcome(
            std::unexpected(QStringLiteral("the notify token holds a control character; the mail was not sent"))));
    }
    const QString command = NotifyRequest::command(server, config.agentPortOverride, token.has_value());
    const QString input = NotifyRequest::remoteInput(*payloadText(payload), token);
    return chain(m_parts.runner->runAsync(command, server, NotifyRequest::timeoutSeconds(server), std::nullopt, input))
        .then(QtFuture::Launch::Sync, [](const CommandOutput& output) -> MailOutcome {
            if (!output)
                return std::unexpected(description(output.error()));
            return {};
        });
}

} // namespace kestrov
