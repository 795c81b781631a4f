#pragma once

#include "concurrent/InFlightThread.h"

#include <QFuture>
#include <QObject>

#include <functional>

class QThreadPool;

namespace kestrov {

// One piece of triage work that lives on the triage thread until it has answered: an HTTP exchange,
// a timed wait. When the application goes down it is told to abandon() and answers at once.
class TriageJob : public QObject {
public:
    virtual void abandon() = 0;
};

// The thread of the traffic triage clients. Their caches and in-flight sets are touched only here,
// one step at a time, so each client behaves as one serial object whose waits let other calls in;
// their HTTP exchanges and timers live here too. Never destroyed.
InFlightThread<TriageJob>& triageThread();

// The object to continue futures on (`.then(triageContext(), ...)`) so that the continuation runs on
// the triage thread.
QObject* triageContext();

// Runs `step` on the triage thread: at once when the caller is on it, else queued.
void onTriageThread(std::function<void()> step);

// Finishes `seconds` from now (at once for zero or less), on the triage thread; a wait still running
// when the application goes down finishes then.
QFuture<void> triageDelay(double seconds);

// The pool for the blocking system calls of the triage clients (resolver lookups, connection
// attempts), kept apart from the global pool so that a hung resolver does not hold up other work.
QThreadPool& triageBlockingPool();

} // namespace kestrov
