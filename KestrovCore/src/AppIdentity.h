#pragma once

#include <QString>

namespace kestrov {

// The identifier that names this program to the system: the prefix of its secret-store service
// names and of its desktop entries. There is no application bundle here, so it is always the
// fixed fallback.
QString mainBundleIdentifier();

} // namespace kestrov
