#include "ssh/SSHError.h"

namespace kestrov {

QString description(const SSHError& error)
{
    switch (error.kind) {
    case SSHError::Kind::nonZeroExit:
        return QStringLiteral("SSH exited with code ") + QString::number(error.status) + QStringLiteral(": ")
            + error.standardError;
    case SSHError::Kind::missingSSH:
        return QStringLiteral("The /usr/bin/ssh executable was not found.");
    case SSHError::Kind::timeout:
        return QStringLiteral("The SSH command timed out.");
    }
    return {};
}

} // namespace kestrov
