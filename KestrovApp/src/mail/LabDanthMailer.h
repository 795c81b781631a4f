#pragma once

#include "events/LabDanthEvent.h"
#include "mail/EmailRenderer.h"
#include "mail/LabDanthMailConfig.h"
#include "model/TrainingRun.h"
#include "servers/ServerConfig.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace kestrov {

class Preferences;
class SecretStore;

// A mail's outcome: sent (the agent accepted it), or why not, as the log line tells it.
using MailOutcome = std::expected<void, QString>;

// Turns lab events into mail without any mail code here: each event that is not muted is rendered and handed to
// the telemetry agent of its server (NotifyRequest), over one SSH command. One-off mails (the lab story's
// digest) take the same path. Nothing is retried, queued or shown; failures go to the log. Main thread only.
class LabDanthMailer : public QObject {
    Q_OBJECT

public:
    using Render
        = std::function<QFuture<EmailRenderer::Rendered>(const LabDanthEvent&, const std::optional<TrainingRun>&)>;

    struct Parts {
        // Runs the notify command on the server.
        std::shared_ptr<const TelemetryCommandRunning> runner;
        // Where the notify token is looked for first; none: only the preference.
        std::shared_ptr<SecretStore> secrets{};
        // The program's renderer (AI narrative, charts) when absent.
        Render render{};
        QStringList defaultRecipients = LabDanthMailConfig::builtInRecipients();
    };

    LabDanthMailer(Preferences& preferences, Parts parts, QObject* parent = nullptr);

    // Drops muted events silently and events without a server record or recipients with a log line; otherwise
    // renders and sends the mail in the background. A second call for the same event id takes the first one's
    // place in the in-flight table; the first still finishes its own attempt.
    void handle(const LabDanthEvent& event,
                const std::optional<TrainingRun>& run,
                const std::optional<ServerConfig>& server);

    // A mail without event context; an empty recipient list means the configured ones. The future finishes with
    // the outcome (also logged) on the main thread.
    QFuture<MailOutcome> sendOneOff(const QString& subject,
                                    const QString& htmlBody,
                                    const QString& textBody,
                                    const QStringList& recipients,
                                    const QString& tag,
                                    const ServerConfig& server);

    LabDanthMailConfig readConfig() const;
    // Event mails rendering or sending now.
    qsizetype inflightCount() const { return m_inflight.size(); }

    // The secret-store item of the notify token.
    static QString tokenSecretService();
    static QString tokenSecretAccount();

private:
    // The token: the secret store's item when it holds a non-empty text, else the preference's; none when empty.
    QFuture<std::optional<QString>> lookUpToken(const LabDanthMailConfig& config) const;
    QFuture<MailOutcome> deliver(const QByteArray& payload,
                                 const ServerConfig& server,
                                 const LabDanthMailConfig& config,
                                 const std::optional<QString>& token) const;

    Preferences& m_preferences;
    Parts m_parts;
    // Per event id, the number of the task that owns the entry.
    QHash<QUuid, quint64> m_inflight;
    quint64 m_nextTask = 0;
    bool m_toldNoRecipients = false;
};

} // namespace kestrov
