#pragma once

#include <QString>

namespace kestrov::ServerSetupHints {

// The server list file as the user finds it in their home folder.
QString listFile();

// How a server is added in this build, to follow "Add one ": the window offers no servers section, so the way is
// the first-run wizard (while no server exists) or the server list file.
QString howToAdd();

} // namespace kestrov::ServerSetupHints
