// The thread rule in code: a blocking wait on the main thread is reported (a critical message on
// every wait in debug and sanitizer builds, one warning in release), one on a worker thread is not,
// and a report names the place of the wait, never what was waited for.
#include "concurrent/MainThreadCheck.h"

#include "CapturedMessages.h"
#include "concurrent/ReadyFuture.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHCommandRunner.h"
#include "support/RunnerTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

using namespace kestrov;
using kestrov::test::CapturedMessages;

namespace {

const QByteArray category = "kestrov.threads";

// The test program exempts its main thread; this puts the check back in force while it lives.
class MainThreadCheckInForce {
public:
    MainThreadCheckInForce()
        : m_wasExempt(MainThreadCheck::setMainThreadExempt(false))
    {
    }
    ~MainThreadCheckInForce() { MainThreadCheck::setMainThreadExempt(m_wasExempt); }

private:
    bool m_wasExempt;
};

TEST(MainThreadCheck, ABlockingWaitOnTheMainThreadIsReported)
{
    const MainThreadCheckInForce inForce;
    const CapturedMessages captured;
    const quint64 before = MainThreadCheck::reportedWaits();

    EXPECT_EQ(waitForResult(readyFuture(1)), 1) << "the wait goes on";
    EXPECT_EQ(waitForResult(readyFuture(2)), 2);

    EXPECT_EQ(MainThreadCheck::reportedWaits(), before + 2);
    const QList<CapturedMessages::Message> reports = captured.messages(category);
#ifdef KESTROV_SOFT_ASSERTS
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].type, QtCriticalMsg);
#else
    // One warning for the life of the program: the first report gives it.
    ASSERT_EQ(reports.size(), before == 0 ? 1 : 0);
    if (reports.isEmpty())
        return;
    EXPECT_EQ(reports[0].type, QtWarningMsg);
#endif
    EXPECT_THAT(reports[0].text.toStdString(),
                ::testing::StartsWith("[MainThreadCheck] A blocking wait ran on the main thread in "));
    EXPECT_THAT(reports[0].text.toStdString(), ::testing::HasSubstr("MainThreadCheckTest.cpp:"));
}

TEST(MainThreadCheck, AWaitOnAWorkerThreadIsNotReported)
{
    const MainThreadCheckInForce inForce;
    const CapturedMessages captured;
    const quint64 before = MainThreadCheck::reportedWaits();
    EXPECT_EQ(std::async(std::launch::async, [] { return waitForResult(readyFuture(3)); }).get(), 3);
    EXPECT_EQ(MainThreadCheck::reportedWaits(), before);
    EXPECT_THAT(captured.messages(category), ::testing::IsEmpty());
}

// The runner's blocking run is one of the waits, and no message of it carries the password or the
// command.
TEST(MainThreadCheck, TheRunnersBlockingRunIsReportedWithoutItsSecrets)
{
    const MainThreadCheckInForce inForce;
    const CapturedMessages captured;
    const quint64 before = MainThreadCheck::reportedWaits();
    ServerConfig server = kestrov::test::exampleServer();
    server.password = QStringLiteral("record-pw-7731");
    const SSHCommandRunner runner(KeychainPasswordStore(std::make_shared<InMemorySecretStore>()),
                                  QStringLiteral("/nonexistent/ssh"));

    const CommandOutput output = runner.run(QStringLiteral("echo command-4412"), server, 5,
                                            QStringLiteral("override-pw-9920"), QStringLiteral("input-pw-5518\n"));

    EXPECT_EQ(output, CommandOutput(std::unexpected(RunnerError::ssh(SSHError::missingSSH()))));
    EXPECT_EQ(MainThreadCheck::reportedWaits(), before + 1);
    for (const CapturedMessages::Message& message : captured.messages()) {
        for (const char* secret : {"record-pw-7731", "override-pw-9920", "input-pw-5518", "command-4412"})
            EXPECT_FALSE(message.text.contains(QLatin1StringView(secret))) << message.text.toStdString();
    }
}

} // namespace
