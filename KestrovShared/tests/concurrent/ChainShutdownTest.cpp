// What the chains do as the program goes down: a step still waiting finishes, run or canceled, whichever of the
// threads stops first; a caller blocked on it never holds the program. Each case is a program of its own that goes
// down (KestrovChainShutdownProbe).
#include "TestPaths.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ShutdownCase {
    const char* order;
    const char* printed;
};

void PrintTo(const ShutdownCase& c, std::ostream* out)
{
    *out << c.order;
}

class ChainAtExit : public ::testing::TestWithParam<ShutdownCase> { };

TEST_P(ChainAtExit, EveryWaitingStepFinishes)
{
    QProcess probe;
    probe.start(QStringLiteral(KESTROV_CHAIN_SHUTDOWN_PROBE), {QString::fromLatin1(GetParam().order)});
    ASSERT_TRUE(probe.waitForStarted(10000));
    const bool ended = probe.waitForFinished(15000);
    if (!ended) {
        probe.kill();
        probe.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the program did not go down: a step it waited on never finished";
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.readAllStandardOutput().trimmed().toStdString(), GetParam().printed);
}

// The chain thread first: the work is answered after it stopped, so the step cannot run and is canceled. The work's
// thread first: its answer reaches the chain thread, which runs the step before it stops. Work never answered:
// canceled. A step made once the chain thread has stopped: canceled.
INSTANTIATE_TEST_SUITE_P(Orders,
                         ChainAtExit,
                         ::testing::Values(ShutdownCase{"chain-first", "canceled"},
                                           ShutdownCase{"work-first", "ran 42"},
                                           ShutdownCase{"unanswered", "canceled"},
                                           ShutdownCase{"late", "canceled"}),
                         [](const auto& info) {
                             std::string name = info.param.order;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
