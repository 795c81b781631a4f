#pragma once

#include "concurrent/ReadyFuture.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QList>
#include <QPromise>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <mutex>

namespace kestrov::test {

// The pass token of a collection bundle command (telemetryBundleCommand), empty for any other.
inline QString passTokenOf(const QString& command)
{
    static const QRegularExpression token(QStringLiteral("args=([0-9a-f]{32}) "));
    return token.match(command).captured(1);
}

// A runner that answers every command from a function and remembers what it was asked. While answers
// are held, each call gets a future that stays unfinished until the test releases it, so a test
// decides when (and in which order) commands end. Callable from any thread.
class FakeRunner final : public TelemetryCommandRunning {
public:
    struct Call {
        QString command;
        ServerConfig server;
        double timeoutSeconds = 0;
        std::optional<QString> passwordOverride;
        std::optional<QString> remoteInput;
    };
    using Answer = std::function<CommandOutput(const Call&)>;

    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    // Without an answer function every command prints nothing and succeeds.
    explicit FakeRunner(Answer answer = {})
        : m_answer(std::move(answer))
    {
    }

    // Answers the commands with `answers` in turn, and with empty output once they are used up.
    static std::shared_ptr<FakeRunner> answeringInTurn(QList<CommandOutput> answers)
    {
        struct Left {
            std::mutex mutex;
            QList<CommandOutput> answers;
        };
        auto left = std::make_shared<Left>();
        left->answers = std::move(answers);
        return std::make_shared<FakeRunner>([left](const Call&) {
            std::lock_guard lock(left->mutex);
            return left->answers.isEmpty() ? CommandOutput(QString()) : left->answers.takeFirst();
        });
    }

    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override
    {
        const Call call{command, server, timeoutSeconds, passwordOverride, remoteInput};
        std::lock_guard lock(m_mutex);
        m_calls.append(call);
        if (!m_holding)
            return readyFuture(answer(call));
        auto promise = std::make_shared<QPromise<CommandOutput>>();
        promise->start();
        m_held.append({call, promise});
        return promise->future();
    }

    // From now on, new calls wait for release() (or not).
    void holdAnswers(bool hold)
    {
        std::lock_guard lock(m_mutex);
        m_holding = hold;
    }

    qsizetype heldCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_held.size();
    }

    // Answers the held call made `index`-th among those still held. Continuations that run at once
    // run on the calling thread.
    void release(qsizetype index)
    {
        Held held;
        {
            std::lock_guard lock(m_mutex);
            held = m_held.takeAt(index);
        }
        held.promise->addResult(answer(held.call));
        held.promise->finish();
    }

    void releaseAll()
    {
        while (heldCount() > 0)
            release(0);
    }

    QList<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    struct Held {
        Call call;
        std::shared_ptr<QPromise<CommandOutput>> promise;
    };

    CommandOutput answer(const Call& call) const { return m_answer ? m_answer(call) : CommandOutput(QString()); }

    const Answer m_answer;
    mutable std::mutex m_mutex;
    mutable QList<Call> m_calls;
    mutable QList<Held> m_held;
    bool m_holding = false;
};

} // namespace kestrov::test
