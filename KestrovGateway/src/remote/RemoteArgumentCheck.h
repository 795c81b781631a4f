#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// Checks of values that reach an ssh or service-manager argument list from a caller: none of them may
// turn into an option of the program or a command of the remote shell.
namespace RemoteArgumentCheck {

// Why ssh must not be given this destination, or none when it may: an empty one, one beginning with
// "-" (ssh would read it as an option, "-oProxyCommand=..." runs a local command) and one holding
// white space or a control character are refused.
std::optional<QString> destinationProblem(QStringView host);

// Why this is no unit name a service manager may be given, or none when it is one: a name holds 1 to
// 255 characters of systemd's set (ASCII letters and digits and ":_.\@-") and does not begin with "-",
// where systemctl would read it as an option.
std::optional<QString> unitNameProblem(QStringView unit);

} // namespace RemoteArgumentCheck

} // namespace kestrov
