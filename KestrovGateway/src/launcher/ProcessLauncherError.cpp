#include "launcher/ProcessLauncherError.h"

namespace kestrov {

QString description(const ProcessLauncherError& error)
{
    switch (error.kind) {
    case ProcessLauncherError::Kind::executableMissing:
        return QStringLiteral("Executable not found: ") + error.path;
    case ProcessLauncherError::Kind::timeout:
        return QStringLiteral("Process timed out.");
    case ProcessLauncherError::Kind::platform:
        return error.message;
    }
    return {};
}

} // namespace kestrov
