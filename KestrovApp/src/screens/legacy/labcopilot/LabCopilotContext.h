#pragma once

#include "model/AppSnapshot.h"

#include <QString>

namespace kestrov {

// The plain-text CONTEXT every Lab Copilot question carries: one line per fact, no headings, no blank lines.
namespace LabCopilotContext {

inline constexpr qsizetype runLimit = 8;
inline constexpr qsizetype processLimit = 12;
inline constexpr qsizetype alertLimit = 5;
inline constexpr qsizetype commandCharacters = 60;
inline constexpr qsizetype alertMessageCharacters = 80;

// The timestamp, each server with its GPUs, the fleet's totals, the first active runs, the processes holding the
// most GPU memory, the first alerts and each model manager, joined with line feeds. A figure that is not finite or
// has no 64-bit whole part prints "?".
QString build(const AppSnapshot& snapshot);

} // namespace LabCopilotContext

} // namespace kestrov
