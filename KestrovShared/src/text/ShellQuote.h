#pragma once

#include <QString>
#include <QStringView>

namespace kestrov {

// Every value that goes into a remote or local command line passes through here.
namespace ShellQuote {

// The value between single quotes, each single quote inside written as '\''.
QString quoted(QStringView value);

// True unless the value is non-empty and made only of [A-Za-z0-9_@%+=:,./-], which no POSIX shell
// treats specially.
bool needsQuoting(QStringView value);

// The value as is when it needs no quoting, else quoted().
QString quotedIfNeeded(QStringView value);

} // namespace ShellQuote

} // namespace kestrov
