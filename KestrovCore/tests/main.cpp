#include "LeakCheck.h"
#include "concurrent/MainThreadCheck.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The tests call the blocking forms from this thread in place of a worker thread; the tests of the
    // check turn it on again while they run.
    kestrov::MainThreadCheck::setMainThreadExempt(true);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    kestrov::test::checkLeaksBeforeExit();
    return result;
}
