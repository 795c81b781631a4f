#include "model/ConnectionSource.h"

namespace kestrov {

QString ConnectionSource::id() const
{
    return source + u'-' + rawValue(kind) + u'-' + (isCurrent ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace kestrov
