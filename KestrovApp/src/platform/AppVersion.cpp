#include "platform/AppVersion.h"

// Set on this file alone, so that a new build number recompiles nothing else.
#ifndef KESTROV_APP_VERSION
#define KESTROV_APP_VERSION ""
#endif
#ifndef KESTROV_BUILD_NUMBER
#define KESTROV_BUILD_NUMBER ""
#endif

namespace kestrov::AppVersion {

QString shortVersion()
{
    return QStringLiteral(KESTROV_APP_VERSION);
}

QString buildNumber()
{
    return QStringLiteral(KESTROV_BUILD_NUMBER);
}

} // namespace kestrov::AppVersion
