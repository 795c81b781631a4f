#pragma once

#include <QString>

namespace kestrov {

// Text that crosses between the terminal and the desktop, made harmless on the way.
class TerminalText {
public:
    static constexpr qsizetype maximumTitleLength = 256;

    // A title the remote program set, fit to show in a window or a strip: without control characters and
    // without the marks that reorder text (a title must not disguise itself), cut at maximumTitleLength
    // characters.
    static QString cleanTitle(const QString& title);

    // Text pasted into the terminal: every control character but tab and the line breaks removed (ESC
    // among them, so a paste cannot end a bracketed paste early or carry its own escape sequences), and
    // line breaks written as the Return key sends them ("\r").
    static QString cleanPaste(const QString& text);
};

} // namespace kestrov
