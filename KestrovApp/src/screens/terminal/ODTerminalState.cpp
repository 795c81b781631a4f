#include "screens/terminal/ODTerminalState.h"

namespace kestrov {

QString ODTerminalState::label() const
{
    switch (kind) {
    case Kind::closed:
        return exitCode ? QStringLiteral("Closed %1").arg(*exitCode) : QStringLiteral("Closed");
    case Kind::idle:
        return QStringLiteral("Idle");
    case Kind::starting:
        return QStringLiteral("Starting");
    case Kind::live:
        return QStringLiteral("Live");
    }
    return {};
}

} // namespace kestrov
