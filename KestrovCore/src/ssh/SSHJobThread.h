#pragma once

#include "concurrent/InFlightThread.h"

#include <QObject>

namespace kestrov {

// One job of the thread that starts and watches every ssh child of the process: a command's run or
// a long-lived session. When the program goes down it ends its child at once.
class SSHJob : public QObject {
public:
    virtual void abandon() = 0;
};

// The thread, shared by every runner of the process: no thread waits per child, so fifty commands at
// once cost fifty ssh processes and no more threads.
InFlightThread<SSHJob>& sshJobThread();

} // namespace kestrov
