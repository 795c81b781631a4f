#include "support/RunnerTestSupport.h"

#include "TestPaths.h"

namespace kestrov::test {

QString fakeSSH()
{
    return QStringLiteral(KESTROV_TEST_DATA_DIR "/fake-ssh");
}

} // namespace kestrov::test
