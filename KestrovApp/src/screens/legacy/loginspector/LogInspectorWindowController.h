#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace kestrov {

class WindowCloseDelegate;

// Keeps at most one inspector window per key: asking again for an open key brings its window forward, and a
// window that closes is forgotten with its key. The windows are the controller's; destroying it closes them all.
class LogInspectorWindowController {
public:
    using MakeWindow = std::function<std::unique_ptr<QWidget>()>;

    LogInspectorWindowController();
    ~LogInspectorWindowController();
    LogInspectorWindowController(const LogInspectorWindowController&) = delete;
    LogInspectorWindowController& operator=(const LogInspectorWindowController&) = delete;

    // The key's open window, raised and activated; else the window `make` builds, shown and kept under the key.
    // Null when there is none and `make` builds none.
    QWidget* show(const QString& key, const MakeWindow& make);

    // The window kept under the key, if any.
    QWidget* window(const QString& key) const;

private:
    void forget(const QString& key);

    std::map<QString, std::unique_ptr<QWidget>> m_windows;
    std::map<QString, std::unique_ptr<WindowCloseDelegate>> m_delegates;
};

} // namespace kestrov
