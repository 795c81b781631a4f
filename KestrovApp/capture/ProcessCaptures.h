#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The sheets' sparse and long states: a GPU with a long model name, none of the optional readings, one sample of
// history and no process holding GPU memory; a process with a long command whose request is in flight, and one
// whose request was refused.
QList<ScreenCapture> sheetStateCaptures();

// The processes table with more rows than a page and each state of its kill column.
QList<ScreenCapture> processCaptures();

} // namespace kestrov
