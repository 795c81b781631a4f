#pragma once

#include "copilot/ODChatMessage.h"
#include "copilot/ODChatModel.h"
#include "copilot/ODChatOutcome.h"
#include "copilot/ODChatPIDBox.h"
#include "copilot/ODChatRunner.h"
#include "stage/AppSection.h"
#include "stage/ODStageContext.h"
#include "time/Clock.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace kestrov {

// The copilot's one conversation: the transcript, whether a question is in flight, the costs the model
// reported and whether an answer waits unread. A question goes out with the brief of the page it was
// asked from; whatever comes back becomes exactly one message, unless the conversation was reset
// meanwhile. Main thread only. It only shows text: nothing here runs anything on a server.
class ODChatEngine : public QObject {
    Q_OBJECT

public:
    // The notice the first opening of an empty conversation shows.
    static QString disclosureNotice();
    // The transcript text of an outcome: the reply of `ok`, else what went wrong and what to do about it.
    // `home` is the folder whose non-executable candidates the missing-tool text names.
    static QString messageText(const ODChatOutcome& outcome, const QString& home);

    // With the `claude` tool runner.
    explicit ODChatEngine(QObject* parent = nullptr);
    ODChatEngine(std::shared_ptr<ODChatRunner> runner, Clock clock, QObject* parent = nullptr);
    // Stops a running child and waits briefly until its files are gone.
    ~ODChatEngine() override;

    const QList<ODChatMessage>& messages() const { return m_messages; }
    bool isThinking() const { return m_isThinking; }
    bool isOpen() const { return m_isOpen; }
    std::optional<double> lastCostUSD() const { return m_lastCostUSD; }
    double sessionCostUSD() const { return m_sessionCostUSD; }
    std::optional<qint64> lastDurationMS() const { return m_lastDurationMS; }
    bool unreadAnswer() const { return m_unreadAnswer; }
    bool lastOutcomeFailed() const { return m_lastOutcomeFailed; }

    // Shows the panel for `from`; an empty conversation gets the disclosure notice.
    void open(AppSection from);
    // Hides the panel; the conversation and a question in flight go on.
    void close();
    // Forgets the conversation and stops the question in flight; its answer, should it still come, is dropped.
    void reset();

    // Earlier turns, newest kept first within `limit` characters: every message but the last, without
    // notices and failures.
    QString replayableTranscript(qsizetype limit) const;

    // Asks `question` about `section`; ignored when it is blank or a question is already in flight.
    void send(const QString& question,
              AppSection section,
              const ODStageContext& context,
              ODChatModel model,
              const std::optional<QString>& activeServer,
              const QString& viewerRole,
              const QString& mode);

signals:
    void messagesChanged();
    void thinkingChanged();
    void openChanged();
    void costsChanged();
    void unreadAnswerChanged();
    void lastOutcomeFailedChanged();

private:
    void finish(const ODChatOutcome& outcome, const QString& page, qint64 turn);
    void setThinking(bool thinking);
    void setUnread(bool unread);
    void setFailed(bool failed);

    QList<ODChatMessage> m_messages;
    bool m_isThinking = false;
    bool m_isOpen = false;
    std::optional<double> m_lastCostUSD;
    double m_sessionCostUSD = 0;
    std::optional<qint64> m_lastDurationMS;
    bool m_unreadAnswer = false;
    bool m_lastOutcomeFailed = false;

    qint64 m_generation = 0;
    std::shared_ptr<ODChatPIDBox> m_pidBox;
    std::shared_ptr<ODChatRunner> m_runner;
    Clock m_clock;
    QFuture<ODChatOutcome> m_inFlight;
};

} // namespace kestrov
