// The popover against the test lab: the real collector over SSH fills its header and GPU list with the lab server.
#include "LabEnvironment.h"
#include "shell/LabShellWorld.h"

#include "shell/popover/MenuBarStatusView.h"
#include "shell/popover/MenuGPUOverview.h"
#include "shell/popover/MenuHeader.h"
#include "shell/popover/MenuPopoverViews.h"
#include "stage/AppRouter.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

TEST(OnLabMenuPopover, ShowsTheLabServerAndItsGPUs)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    test::LabShellWorld world(serversJson);
    world.app().showMainWindow();

    AppRouter router;
    MenuBarStatusView view(world.app().store(), router, {[] {}, [] {}, [] {}, {}});
    view.show();
    const auto& views = *qobject_cast<MenuPopoverViews*>(view.content());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return views.header()->serverLine().startsWith(u"kestrov-lab - Connected - "_s); }, 120000))
        << views.header()->serverLine().toStdString();
    const MenuGPUOverviewValue& gpus = views.gpuOverview()->value();
    ASSERT_FALSE(gpus.entries.isEmpty());
    EXPECT_EQ(gpus.entries.first().serverName, u"kestrov-lab"_s);
    EXPECT_EQ(gpus.deviceCount,
              QString::number(world.app().store().visibleSnapshot().servers.first().gpus.size()) + u" devices"_s);
}
