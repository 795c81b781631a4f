#pragma once

#include <QByteArrayView>

namespace kestrov {

// Where a chunk of terminal output may be cut before it is handed to libvterm. libvterm 0.1 (Debian 12)
// loses the start of an OSC string (a title, a directory report) and decodes a UTF-8 character wrongly
// when one write ends inside it; pty reads end anywhere. The screen therefore feeds only the complete
// prefix this answers and keeps the rest for the next chunk.
class TerminalFeedCut {
public:
    // The length of the longest prefix of `bytes` that ends neither inside a string sequence (OSC, DCS,
    // APC, PM or SOS, from its ESC to its BEL or ST), nor right after an ESC, nor inside a UTF-8
    // character. A string sequence longer than `maximumHeld` bytes is not held back: a program that
    // never ends one must not stall the screen.
    static qsizetype completeLength(QByteArrayView bytes, qsizetype maximumHeld = 64 * 1024);
};

} // namespace kestrov
