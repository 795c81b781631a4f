#include "ssh/SSHTunnelError.h"

#include "ssh/SSHError.h"

namespace kestrov {

QString description(const SSHTunnelError& error)
{
    switch (error.kind) {
    case SSHTunnelError::Kind::exitedEarly:
        return QStringLiteral("SSH tunnel exited (code ") + QString::number(error.status) + QStringLiteral("). ")
            + error.errorOutput;
    case SSHTunnelError::Kind::startupTimeout:
        return QStringLiteral("SSH tunnel did not become ready in time. ") + error.errorOutput;
    case SSHTunnelError::Kind::missingSSH:
        return description(SSHError::missingSSH());
    case SSHTunnelError::Kind::couldNotPickPort:
        return QStringLiteral("Could not allocate a free local port for the SSH tunnel.");
    }
    return {};
}

} // namespace kestrov
