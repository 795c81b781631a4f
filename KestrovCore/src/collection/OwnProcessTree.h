#pragma once

#include <QString>

namespace kestrov {

// How a script on a server tells this program's own processes from everyone else's: by parent links,
// which only the kernel sets, never by a name or a token that any account could copy into a command
// line of its own.
//
// Every command the program runs on a server, in any of its ssh sessions or one-off children, is a
// channel of the program's one connection to that server (its control master, whose socket no other
// program uses), and the ssh server starts each channel as a child of the connection's own process.
// A script finds that process as the nearest ssh server process above its own shell: it and
// everything below it are the program's (the session loops, the commands they run, their time
// limits, output cutters and children, root's processes under sudo), and nothing else is. Where no
// ssh server process is above the script (the table is read in some other way), only the script's
// shell and what it started are.
namespace OwnProcessTree {

// awk functions over two arrays the calling program fills from the process table: `up` (pid to
// parent pid) and `comm` (pid to executable name, a path on BSD systems).
//   anchor(self): the nearest ssh server process (sshd, sshd-session, dropbear) at or above `self`,
//   else `self`;
//   within(p, top): whether `p` is `top` or descends from it.
// The walks stop at a pid whose parent the table does not show, and after 256 steps.
QString awkFunctions();

} // namespace OwnProcessTree

} // namespace kestrov
