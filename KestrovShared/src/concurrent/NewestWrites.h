#pragma once

#include <QFuture>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace kestrov {

// Writes of one file, run on a worker pool one at a time with the newest asked for winning: a write
// that a newer one has overtaken before it began, or before it touched the file, is dropped as
// superseded, so the file always ends with the newest content asked for. Writes under way outlive
// the queue's owner.
class NewestWrites {
public:
    enum class Outcome { written, superseded, failed };

    // The file-touching step of one write, on the worker: true when it wrote.
    using Write = std::function<bool()>;
    // The preparing step, on the worker before the write: the copy or encoding it may take a while to
    // make, returned as the write that puts it in the file.
    using Prepare = std::function<Write()>;

    explicit NewestWrites(QThreadPool* pool = QThreadPool::globalInstance());

    QFuture<Outcome> start(Prepare prepare);

    // Writes asked for so far that have not begun are dropped; one under way finishes.
    void dropPending();

private:
    struct State;

    QThreadPool* m_pool;
    std::shared_ptr<State> m_state;
};

} // namespace kestrov
