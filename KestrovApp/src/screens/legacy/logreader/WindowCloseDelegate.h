#pragma once

#include <QObject>

#include <functional>

namespace kestrov {

// Watches one window and runs its callback each time that window closes. Installed on the window as an event
// filter; a close the window itself refuses is not one.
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
    bool m_forwarding = false;
};

} // namespace kestrov
