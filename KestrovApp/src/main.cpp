#include "platform/QuitOnSignal.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrivDanth"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));

    kestrov::QuitOnSignal quitOnSignal;
    kestrov::MainWindow window;
    window.show();
    return QApplication::exec();
}
