#pragma once

#include "design/surfaces/ODTintedBox.h"

namespace kestrov {

class ODButton;
class ODChatTextView;

// One code block of an answer: the command as a suggestion that has not been run, marked when it matches
// the destructive pattern, with a copy control. What it shows, what the pattern is tested against and
// what Copy puts on the clipboard are the same sanitised text; nothing here runs anything.
class ODChatCodeBlock : public ODTintedBox {
    Q_OBJECT

public:
    explicit ODChatCodeBlock(const QString& segmentText, QWidget* parent = nullptr);

    const QString& safeText() const { return m_safeText; }
    bool isDestructive() const { return m_destructive; }

    // "DESTRUCTIVE · NOT RUN" or "SUGGESTED · NOT RUN".
    static QString statusText(bool destructive);
    static QString warningText();

    // Replaces the clipboard's contents, in every format, by the safe text.
    void copy() const;

private:
    QString m_safeText;
    bool m_destructive;
};

} // namespace kestrov
