#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "platform/QuitOnSignal.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrivDanth"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.com"));

    kestrov::QuitOnSignal quitOnSignal;
    kestrov::Preferences preferences(kestrov::Preferences::standardPath());
    kestrov::startDesignSystem(preferences);

    kestrov::MainWindow window;
    window.show();
    return QApplication::exec();
}
