// The inference page against real parts: sondrel and the gateway as web servers on loopback, the agent's unit on
// the lab's server behind its stand-in `systemctl --user`, reached over ssh, and the gateway's log in a temporary
// folder. The tiles go up and down with the services and carry their probes' times; vLLM stays unknown, since the
// page hands the prober no status document.
#include "design/components/ODScreenHeading.h"
#include "launcher/RealProcessLauncher.h"
#include "screens/inference/ODAIDanthModule.h"
#include "screens/inference/ServiceProbePasses.h"
#include "support/ActionStore.h"
#include "support/LabGateway.h"
#include "support/LoopbackPageServer.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using State = ServiceStatus::State;

// The lab's side of the test: its ssh wrapper and a folder on the server that serves as the remote HOME.
class LabSide : public test::OnLabGatewayTest {
public:
    using OnLabGatewayTest::folder;
    using OnLabGatewayTest::host;
    using OnLabGatewayTest::SetUp;
    using OnLabGatewayTest::shellOrFail;
    using OnLabGatewayTest::sshWrapper;
    using OnLabGatewayTest::TearDown;
    void TestBody() override { }
};

class OnLabInferencePage : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        lab.SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(local.isValid());
        sondrel = std::make_unique<test::LoopbackPageServer>();
        sondrel->serve("/api/health", {200, {{"Content-Type", "application/json"}}, R"({"status":"ok"})"});
        gateway = std::make_unique<test::LoopbackPageServer>();
        gateway->serve("/health/liveliness", {200, {{"Content-Type", "application/json"}}, R"("I'm alive!")"});
        parts.gateway.sondrelPort = sondrel->port();
        parts.gateway.gatewayPort = gateway->port();
        parts.gateway.gatewayLitellmErrLog = local.filePath(QStringLiteral("litellm.err"));
        parts.gateway.quarnHost = LabSide::host();
        // The agent's unit lives in the test's own folder on the server: the remote systemctl is told so.
        parts.sshProgram = local.filePath(QStringLiteral("ssh"));
        QFile wrapper(parts.sshProgram);
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write(
            "#!/bin/bash\nargs=()\nfor a in \"$@\"; do\n  [ \"$a\" = systemctl ] && args+=(\"KESTROV_LAB_UNITS="
            + lab.folder().toUtf8() + "/units\")\n  args+=(\"$a\")\ndone\nexec \"" + lab.sshWrapper().toUtf8()
            + "\" \"${args[@]}\"\n");
        wrapper.close();
        ASSERT_TRUE(wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        parts.launcher = std::make_shared<RealProcessLauncher>();
        QFile log(parts.gateway.gatewayLitellmErrLog);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("12:00:01 INFO proxy started\n12:00:02 ERROR upstream refused\n");
    }

    void TearDown() override
    {
        page.reset();
        lab.TearDown();
    }

    void setAgent(const char* state)
    {
        lab.shellOrFail(QStringLiteral("mkdir -p %1/units && echo %2 >%1/units/quarn-agent.service")
                            .arg(lab.folder(), QString::fromLatin1(state)));
    }

    void showAt(qint64 seconds)
    {
        ODStageContext context;
        context.snapshot.timestamp = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        page->setStageContext(context);
    }

    ODServiceRow row(const QString& id) const
    {
        const QList<ODServiceRow>& rows = page->serviceRows();
        const auto found = std::ranges::find(rows, id, &ODServiceRow::id);
        return found == rows.end() ? ODServiceRow{} : *found;
    }

    LabSide lab;
    QTemporaryDir local;
    std::unique_ptr<test::LoopbackPageServer> sondrel;
    std::unique_ptr<test::LoopbackPageServer> gateway;
    InferencePageParts parts;
    std::unique_ptr<ODAIDanthModule> page;
};

TEST_F(OnLabInferencePage, TilesFollowTheServicesWithTheirProbesTimes)
{
    setAgent("active");
    page
        = std::make_unique<ODAIDanthModule>(ODScreenServices{store(), m_preferences, [](AppSection) {}, {}, {}, parts});
    page->resize(1180, 780);
    page->show();
    showAt(600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->probePasses().publishedPass() == 1; }, 30000));
    EXPECT_EQ(row(QStringLiteral("sondrel")).status.state, State::up);
    EXPECT_EQ(row(QStringLiteral("gateway")).status.state, State::up);
    EXPECT_EQ(row(QStringLiteral("quarn-agent")).status, (ServiceStatus{State::up, QStringLiteral("active"), {}}));
    EXPECT_EQ(row(QStringLiteral("vllm")).status,
              (ServiceStatus{State::unknown, std::nullopt, QStringLiteral("no snapshot")}));
    for (const ODServiceRow& probed : page->serviceRows())
        EXPECT_TRUE(probed.latencyMs.has_value()) << probed.id.toStdString();
    EXPECT_GT(*row(QStringLiteral("quarn-agent")).latencyMs, 0) << "a round trip over ssh takes time";
    EXPECT_TRUE(page->heading()->value().trailing->startsWith(u"gateway online · "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isLoadingLog(); }, 5000));
    ASSERT_EQ(page->logLines().size(), 2);
    EXPECT_EQ(page->logLines().first().text, u"ERROR upstream refused");

    // Past the prober's five seconds, in the next period: the agent stopped and the gateway went away.
    setAgent("inactive");
    gateway.reset();
    QTest::qWait(int(ODAIDanthModule::probeCacheSeconds * 1000) + 200);
    showAt(606);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->probePasses().publishedPass() == 2; }, 30000));
    EXPECT_EQ(row(QStringLiteral("sondrel")).status.state, State::up);
    EXPECT_EQ(row(QStringLiteral("gateway")).status.state, State::down);
    EXPECT_EQ(row(QStringLiteral("quarn-agent")).status, (ServiceStatus{State::down, QStringLiteral("inactive"), {}}));
    EXPECT_TRUE(page->heading()->value().trailing->startsWith(u"gateway offline · "));
}

} // namespace
} // namespace kestrov
