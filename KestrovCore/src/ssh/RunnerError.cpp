#include "ssh/RunnerError.h"

namespace kestrov {

QString description(const RunnerError& error)
{
    if (error.sshError)
        return description(*error.sshError);
    return error.message;
}

} // namespace kestrov
