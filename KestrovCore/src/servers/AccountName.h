#pragma once

#include <QString>

namespace kestrov {

namespace AccountName {

// The login name of the account that runs the program: its password-database entry, else $USER,
// else the empty text. Read once per process; it cannot change while the program runs.
QString current();

} // namespace AccountName

} // namespace kestrov
