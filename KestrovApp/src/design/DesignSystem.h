#pragma once

namespace kestrov {

class Preferences;

// What the design system needs before the first window shows: the bundled type faces registered (before the
// one font probe runs), the user's saved accent theme in force and the breathing dots following the preference
// "reduceMotion". Call once, after the QGuiApplication exists.
void startDesignSystem(const Preferences& preferences);

} // namespace kestrov
