#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace kestrov {

// Fits a new window to its screen's available area (the screen without panels and docks): when it first comes
// on screen, and once more the first time it becomes the active window, since a window manager may place it
// only then. Never afterwards: the user may size it freely. No saved size is restored. Lives as the window's
// child.
class WindowFitter : public QObject {
    Q_OBJECT

public:
    explicit WindowFitter(QWidget& window);

    // The window filling its screen's available area, or the primary screen's when it has none yet.
    static void fit(QWidget& window);
    // Where `widget`'s screen (or the primary one) shows a window whole, in global coordinates: the screen less
    // its panels and docks. Empty when there is no screen.
    static QRect availableArea(const QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    bool m_shown = false;
};

} // namespace kestrov
