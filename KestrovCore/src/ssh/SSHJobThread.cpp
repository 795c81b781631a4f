#include "ssh/SSHJobThread.h"

namespace kestrov {

InFlightThread<SSHJob>& sshJobThread()
{
    static auto* const thread = new InFlightThread<SSHJob>(QStringLiteral("KestrovSSH"));
    return *thread;
}

} // namespace kestrov
