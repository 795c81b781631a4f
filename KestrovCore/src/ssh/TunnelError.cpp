#include "ssh/TunnelError.h"

namespace kestrov {

QString description(const TunnelError& error)
{
    if (error.tunnelError)
        return description(*error.tunnelError);
    return error.message;
}

} // namespace kestrov
