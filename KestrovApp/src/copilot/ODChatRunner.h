#pragma once

#include "copilot/ODChatModel.h"
#include "copilot/ODChatOutcome.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace kestrov {

// The seam through which the copilot engine has one question answered. A runner never fails: every
// way a call can go wrong is an outcome.
class ODChatRunner {
public:
    // Told the process identifier of the child a runner starts; callable from any thread.
    using RegisterChild = std::function<void(qint32 pid)>;
    // Told that the child has ended and is about to be reaped: after this its number may go to another
    // process, so whoever holds it must stop signalling it. Callable from any thread.
    using ReleaseChild = std::function<void(qint32 pid)>;

    virtual ~ODChatRunner() = default;

    // Answers `prompt` (the whole prompt envelope) with `model`. A runner calls `registerChild` once,
    // right after its child has started and before it waits for it; a runner that fails before
    // starting a child does not call it. It calls `releaseChild` once that child has ended, before reaping it.
    virtual QFuture<ODChatOutcome>
    run(const QString& prompt, ODChatModel model, RegisterChild registerChild, ReleaseChild releaseChild) = 0;
};

} // namespace kestrov
