#include "screens/legacy/loginspector/LogInspectorWindowController.h"

#include "screens/legacy/loginspector/WindowCloseDelegate.h"

#include <QWidget>

namespace kestrov {

LogInspectorWindowController::LogInspectorWindowController() = default;

LogInspectorWindowController::~LogInspectorWindowController()
{
    // The windows go first, while the delegates that watch them still exist.
    m_windows.clear();
    m_delegates.clear();
}

QWidget* LogInspectorWindowController::show(const QString& key, const MakeWindow& make)
{
    if (QWidget* open = window(key)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    std::unique_ptr<QWidget> made = make ? make() : nullptr;
    if (!made)
        return nullptr;
    // The controller owns the window: Qt must not delete it on close as well.
    made->setAttribute(Qt::WA_DeleteOnClose, false);
    made->setWindowFlag(Qt::Window, true);
    auto delegate = std::make_unique<WindowCloseDelegate>([this, key] { forget(key); });
    made->installEventFilter(delegate.get());
    QWidget* shown = made.get();
    m_delegates[key] = std::move(delegate);
    m_windows[key] = std::move(made);
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

QWidget* LogInspectorWindowController::window(const QString& key) const
{
    const auto found = m_windows.find(key);
    return found == m_windows.end() ? nullptr : found->second.get();
}

void LogInspectorWindowController::forget(const QString& key)
{
    // Called while the window handles its close event, from inside its delegate: both go once that is over.
    if (auto found = m_windows.find(key); found != m_windows.end()) {
        found->second.release()->deleteLater();
        m_windows.erase(found);
    }
    if (auto found = m_delegates.find(key); found != m_delegates.end()) {
        found->second.release()->deleteLater();
        m_delegates.erase(found);
    }
}

} // namespace kestrov
