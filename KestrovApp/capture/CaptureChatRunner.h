#pragma once

#include "concurrent/ReadyFuture.h"
#include "copilot/ODChatRunner.h"

#include <QFuture>
#include <QFutureInterface>

#include <optional>

namespace kestrov {

// The copilot's runner in the pictures: it answers at once with the outcome the picture set, or never when
// none is set (a question still being asked). Nothing is started and nothing leaves the machine.
class CaptureChatRunner : public ODChatRunner {
public:
    QFuture<ODChatOutcome> run(const QString&, ODChatModel, RegisterChild, ReleaseChild) override
    {
        if (!next) {
            QFutureInterface<ODChatOutcome> pending;
            pending.reportStarted();
            m_pending = pending;
            return pending.future();
        }
        return readyFuture(*std::exchange(next, std::nullopt));
    }

    std::optional<ODChatOutcome> next;

private:
    QFutureInterface<ODChatOutcome> m_pending;
};

} // namespace kestrov
