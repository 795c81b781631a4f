#pragma once

namespace kestrov {

class Preferences;

// What the design system needs before the first window shows: the bundled type faces registered (before the
// one font probe runs) and the user's saved accent theme in force. Call once, after the QGuiApplication exists.
void startDesignSystem(const Preferences& preferences);

} // namespace kestrov
