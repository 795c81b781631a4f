#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

#include <optional>

namespace kestrov {

// The tray's popover: a frameless window that pops up at the tray icon (or the pointer) over everything, takes
// the keyboard at once and closes when the user clicks elsewhere or presses Escape. It shows one content widget at
// that widget's own size, capped to the screen. Main thread only.
class PopoverWindow : public QWidget {
    Q_OBJECT

public:
    explicit PopoverWindow(QWidget* parent = nullptr);

    // Replaces the content (the one before is deleted).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Opens the popover at the icon (or the pointer) when it is closed, and closes it when it is open.
    void toggle(const std::optional<QRect>& iconGeometry = std::nullopt);
    void popUp(const std::optional<QRect>& iconGeometry = std::nullopt);
    void dismiss() { close(); }

protected:
    // Content that changes its size while open (a row appears) resizes the popover at its anchor.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void place();

    QWidget* m_content = nullptr;
    std::optional<QRect> m_iconGeometry;
    QPoint m_cursor;
    // Since when the popover is closed: the click on the tray icon that closes it as a click elsewhere reaches
    // the icon too, and must not open it again.
    QElapsedTimer m_closed;
};

} // namespace kestrov
