#pragma once

#include "stage/ODScreen.h"

#include <QMainWindow>

#include <memory>

namespace kestrov {

class AppRouter;
class ODShellView;
class Preferences;
class TelemetryCommandRunning;
class TelemetryStore;

// The application's main window, "OrivDanth": the shell over the store and the router it is given. Closing it only
// hides it; the program keeps running.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1180, 780};
    static constexpr QSize minimumContentSize{1080, 700};

    // `runner` carries the screens' own remote commands; the program's SSH runner when none is given.
    MainWindow(TelemetryStore& store,
               AppRouter& router,
               Preferences& preferences,
               ODSettingsServices settings = {},
               std::shared_ptr<const TelemetryCommandRunning> runner = {},
               QWidget* parent = nullptr);

    ODShellView* shell() const { return m_shell; }

signals:
    // The window came on screen (again).
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ODShellView* m_shell;
};

} // namespace kestrov
