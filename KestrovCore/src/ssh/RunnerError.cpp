#include "ssh/RunnerError.h"

namespace kestrov {

RunnerError RunnerError::outputTooLarge(qint64 limitBytes)
{
    return {Kind::outputTooLarge, std::nullopt,
            QStringLiteral("The command wrote more than %1 MB of output, so it was stopped and its output dropped.")
                .arg(limitBytes / (1024 * 1024))};
}

QString description(const RunnerError& error)
{
    if (error.sshError)
        return description(*error.sshError);
    return error.message;
}

} // namespace kestrov
