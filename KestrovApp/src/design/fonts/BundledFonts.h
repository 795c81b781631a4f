#pragma once

#include <QStringList>

namespace kestrov {

// The type faces compiled into the program ("Space Grotesk" and "JetBrains Mono").
namespace BundledFonts {

// Registers every bundled face with the application's font database; call once at start, after the
// QGuiApplication exists and before the first text is set. Returns the families it added. A face that
// cannot be registered is logged and left out: the interface then falls back to the system's fonts.
QStringList registerAll();

} // namespace BundledFonts

} // namespace kestrov
