#include "shell/MainWindow.h"

#include "shell/ODShellView.h"

namespace kestrov {

MainWindow::MainWindow(TelemetryStore& store,
                       AppRouter& router,
                       Preferences& preferences,
                       ODSettingsServices settings,
                       std::shared_ptr<const TelemetryCommandRunning> runner,
                       QWidget* parent)
    : QMainWindow(parent)
    , m_shell(new ODShellView(store, router, preferences, std::move(settings), std::move(runner)))
{
    setWindowTitle(QStringLiteral("OrivDanth"));
    setObjectName(QStringLiteral("main"));
    setCentralWidget(m_shell);
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    emit shown();
}

} // namespace kestrov
