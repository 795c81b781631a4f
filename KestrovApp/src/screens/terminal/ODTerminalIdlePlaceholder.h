#pragma once

#include "design/paint/ODValueView.h"
#include "servers/ServerConfig.h"

namespace kestrov {

struct ODTerminalIdlePlaceholderValue {
    QString sshLine;
    // Why the last start failed, empty when it did not.
    QString failure;

    bool operator==(const ODTerminalIdlePlaceholderValue&) const = default;
};

// What the terminal surface shows before a session has run: the terminal symbol with its violet glow, "Session
// Idle", the ssh line the session will run (shortened in the middle), after a failed start the whole reason in red
// (the strip has room for its start only) and how to begin. It covers the terminal view, which stays laid out
// beneath it.
class ODTerminalIdlePlaceholder : public ODValueView<ODTerminalIdlePlaceholderValue> {
    Q_OBJECT

public:
    using Value = ODTerminalIdlePlaceholderValue;
    static constexpr qreal padding = 24;
    static constexpr qreal hintWidth = 380;
    static constexpr qreal failureWidth = 460;
    static constexpr char hint[]
        = "Press Start to open a pty. Read-only recipes run on click; mutating ones are typed and wait for Return.";

    explicit ODTerminalIdlePlaceholder(QWidget* parent = nullptr);

    // "ssh -tt user@host · port N".
    static QString sshLine(const ServerConfig& server);
    // The ssh line as it fits the placeholder's width now.
    QString shownSSHLine() const;
    // The failure's lines as they wrap at the placeholder's width now, none without a failure; never cut.
    QStringList failureLines() const;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
