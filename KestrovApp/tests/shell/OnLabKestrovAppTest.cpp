// The application against the test lab: its real collector over SSH fills the shell with the lab server.
#include "LabEnvironment.h"
#include "shell/LabShellWorld.h"

#include "screens/dashboard/ODDashGPUBars.h"
#include "screens/dashboard/ODDashGPUConstellationCard.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

TEST(OnLabKestrovApp, LiveDataFromTheLabArrivesInTheShell)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    test::LabShellWorld world(serversJson);
    world.app().showMainWindow();
    ODShellView& shell = *world.app().mainWindow()->shell();
    EXPECT_FALSE(shell.showsWizard());
    const auto labServerShown = [&] {
        const QList<ServerSummary>& servers = shell.stageContext().snapshot.servers;
        return servers.size() == 1 && servers.first().name == u"kestrov-lab"_s
            && servers.first().state == ServerConnectionState::connected;
    };
    ASSERT_TRUE(QTest::qWaitFor(labServerShown, 120000));
    EXPECT_FALSE(shell.stageContext().snapshot.servers.first().gpus.isEmpty());
    EXPECT_EQ(shell.contentSwitch()->screen()->objectName(), u"screen-dashboard"_s);

    // The dashboard's constellation stands one bar for each of the lab's stand-in GPUs.
    auto* dashboard = qobject_cast<ODDashboardScreen*>(shell.contentSwitch()->screen());
    ASSERT_NE(dashboard, nullptr);
    const QList<GPUStat> gpus = shell.stageContext().snapshot.servers.first().gpus;
    const ODDashGPUBarsValue shown = dashboard->constellationCard()->bars()->value();
    ASSERT_EQ(shown.bars.size(), gpus.size());
    EXPECT_EQ(shown.bars.first().label, u"K·"_s + QString::number(gpus.first().index));
    // The lab's GPUs are of two models: the footer names neither after the first GPU.
    EXPECT_EQ(shown.servers, QStringList{u"kestrov-lab · 2 GPU models"_s});
}
