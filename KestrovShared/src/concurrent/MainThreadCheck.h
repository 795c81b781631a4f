#pragma once

#include <QtGlobal>

#include <source_location>

namespace kestrov {

// The thread rule in code: nothing waits on the application's main thread (the thread of the
// QCoreApplication), whose event loop draws the windows and serves the store. Every blocking wait of
// the libraries reports itself here first. On the main thread it is reported: in debug and sanitizer
// builds as a soft assertion, a critical message on every such wait (QT_FATAL_CRITICALS makes it
// stop the program), in release builds as one warning for the life of the process. The wait goes on
// either way. Safe from any thread.
namespace MainThreadCheck {

// Called by a blocking wait before it waits; `where` is the wait's caller.
void blockingWait(const std::source_location& where);

// How many blocking waits on the main thread were reported since the program started.
quint64 reportedWaits();

// The test programs and benchmarks of the libraries call the blocking forms from their main thread on
// purpose, in place of a worker thread, and say so here; the check then stays silent until turned on
// again. Answers whether the main thread was exempt before.
bool setMainThreadExempt(bool exempt);

} // namespace MainThreadCheck

} // namespace kestrov
