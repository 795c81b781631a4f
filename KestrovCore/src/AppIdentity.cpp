#include "AppIdentity.h"

namespace kestrov {

QString mainBundleIdentifier()
{
    return QStringLiteral("com.orvane.Kestrov");
}

} // namespace kestrov
