#pragma once

#include <QString>

namespace kestrov {

// The program's folder among the user's application data ("Application Support" on a Mac): the
// folder "ORIV-Danth" in the generic data location ($XDG_DATA_HOME, else ~/.local/share), or in the
// temporary folder when the system names no data location. The lab story and the geolocation cache
// live there.
namespace SupportFolder {

// The folder's path, read afresh on every call; the folder may not exist yet.
QString path();

// The path of `name` in the folder, after creating the folder and any missing parents (mode 0700);
// a failure to create them is left to the caller's read or write to find.
QString filePath(const QString& name);

} // namespace SupportFolder

} // namespace kestrov
