#pragma once

#include <QString>

namespace kestrov {

// The program's version as the build stamped it: the project's version and the build number the build was given
// (KESTROV_BUILD_NUMBER); each empty when the build set none.
namespace AppVersion {

QString shortVersion();
QString buildNumber();

} // namespace AppVersion

} // namespace kestrov
