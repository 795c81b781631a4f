#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace kestrov {

// The keys a terminal sends sequences for, apart from text.
enum class TerminalKey {
    Enter,
    Tab,
    Backspace,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Insert,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// One key press as the terminal types it: a key, or text, with the modifiers held.
struct TerminalKeyInput {
    enum Modifier { Shift = 1, Alt = 2, Control = 4 };

    std::optional<TerminalKey> key;
    QString text; // when there is no key
    int modifiers = 0;

    static TerminalKeyInput ofKey(TerminalKey key, int modifiers = 0) { return {key, {}, modifiers}; }
    static TerminalKeyInput ofText(const QString& text, int modifiers = 0) { return {std::nullopt, text, modifiers}; }

    bool operator==(const TerminalKeyInput&) const = default;
};

// Turns a Qt key press into what the terminal types. Control with a letter is the letter with Control (the
// emulator makes the control byte of it, so Ctrl+C is 0x03 whatever the keyboard layout puts in the text);
// Ctrl+[ is Escape and Ctrl+Space the NUL byte, as on a physical terminal.
class TerminalKeyMap {
public:
    // Absent for a key that types nothing (a lone modifier, a key without text).
    static std::optional<TerminalKeyInput> map(int key, Qt::KeyboardModifiers modifiers, const QString& text);
};

} // namespace kestrov
