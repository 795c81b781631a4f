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

// A path on the server as one shell word in which a leading "~" or "~/" still means the account's
// home: that part becomes "$HOME" (double-quoted, so the shell expands it where it would have
// expanded the tilde) and the rest goes in quoted(). Any other path, "~user/..." among them, is
// quoted() whole.
QString quotedPath(QStringView path);

// The path as is when it needs no quoting, else quotedPath().
QString quotedPathIfNeeded(QStringView path);

} // namespace ShellQuote

} // namespace kestrov
