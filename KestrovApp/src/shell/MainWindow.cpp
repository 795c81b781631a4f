#include "shell/MainWindow.h"

namespace kestrov {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("OrivDanth"));
    setObjectName(QStringLiteral("main"));
    setMinimumSize(1080, 700);
    resize(1180, 780);
}

} // namespace kestrov
