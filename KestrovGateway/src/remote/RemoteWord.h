#pragma once

#include <QString>
#include <QStringView>

namespace kestrov {

// Words of the command lines the lab server's shell runs for us.
namespace RemoteWord {

// A path on the server as one shell word: as it stands when no shell would change it, else quoted.
// A leading "~/" (or a lone "~") stays outside the quotes, so the server's shell still expands it to
// the remote account's home folder.
QString path(QStringView path);

} // namespace RemoteWord

} // namespace kestrov
