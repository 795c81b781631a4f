#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The terminal screen's pictures: the top strip in each state of its session, the recipe rail idle and live with
// sent and typed rows, and the whole screen without a server, live over a stand-in shell with coloured output,
// ended with code 255 and after a failed start. The sessions run a stand-in "ssh" of the harness's own on a real
// pseudo-terminal, with the harness's scratch folders as HOME and runtime folder; none reaches another machine, and
// every one is ended when the harness quits.
QList<ScreenCapture> terminalScreenCaptures();

} // namespace kestrov
