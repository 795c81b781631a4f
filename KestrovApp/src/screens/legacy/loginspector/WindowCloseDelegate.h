#pragma once

#include <QObject>

#include <functional>

namespace kestrov {

// Watches one window and runs its callback each time that window is closed. Installed on the window as an event
// filter; it never stops the close.
class WindowCloseDelegate : public QObject {
    Q_OBJECT

public:
    explicit WindowCloseDelegate(std::function<void()> onClose, QObject* parent = nullptr);

    // The window is about to close: runs the callback once.
    void windowWillClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onClose;
};

} // namespace kestrov
