#include "LeakCheck.h"
#include "support/ChildProcess.h"

#include "design/fonts/BundledFonts.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Widget tests draw off screen unless a display was chosen on purpose.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const std::optional<int> childExit = kestrov::test::runChildRoleIfAsked(argc, argv))
        return *childExit;
    // The tests see the interface in the program's own type faces.
    kestrov::BundledFonts::registerAll();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    kestrov::test::checkLeaksBeforeExit();
    return result;
}
