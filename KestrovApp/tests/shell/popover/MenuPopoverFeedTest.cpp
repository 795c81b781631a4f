// The popover's model: derived from the store only while the popover is shown.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"
#include "shell/ShellWorld.h"
#include "support/AwaitResult.h"

#include "shell/popover/MenuPopoverFeed.h"
#include "store/TelemetryStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

struct FeedWorld : ShellWorld {
    FeedWorld()
    {
        writeServers({server(u"gpu-1"_s)});
        store = std::make_unique<TelemetryStore>(preferences, notifier, parts());
    }

    // One refresh of the store, answered with `json`.
    void publish(const char* json)
    {
        QFuture<bool> done = store->refresh(false);
        answer(snapshotFixture(json));
        ASSERT_TRUE(awaitResult(done).value_or(false));
    }

    std::unique_ptr<TelemetryStore> store;
};

const char* busy = R"({"servers": [{"name": "gpu-1", "gpus": [{"utilizationPercent": 90}]}],
                       "alerts": [{"title": "GPU hot", "message": "a process of ana at 92 C",
                                   "severity": "critical"}]})";
const char* quiet = R"({"servers": [{"name": "gpu-1", "gpus": [{}]}]})";

} // namespace

TEST(MenuPopoverFeed, DerivesOnShowAndOnNewSnapshotsOnlyWhileShown)
{
    FeedWorld world;
    MenuPopoverFeed feed(*world.store, [] { return fixtureNow; });
    QSignalSpy derived(&feed, &MenuPopoverFeed::modelChanged);

    world.publish(busy);
    EXPECT_EQ(derived.size(), 0) << "a hidden popover derives nothing";
    EXPECT_EQ(feed.model(), MenuPopoverModel());

    feed.setShown(true);
    ASSERT_EQ(derived.size(), 1);
    EXPECT_TRUE(feed.model().showsGPUs);
    ASSERT_TRUE(feed.model().bannerAlert);
    EXPECT_EQ(feed.model().bannerAlert->title, u"GPU hot"_s);
    EXPECT_EQ(feed.model().modeText, u"User"_s);
    ASSERT_TRUE(feed.model().activeServer);
    EXPECT_EQ(feed.model().activeServer->name, u"gpu-1"_s);

    world.publish(quiet);
    EXPECT_GE(derived.size(), 2);
    EXPECT_FALSE(feed.model().showsGPUs);
    EXPECT_FALSE(feed.model().bannerAlert);

    feed.setShown(false);
    const qsizetype before = derived.size();
    world.publish(busy);
    EXPECT_EQ(derived.size(), before);
    EXPECT_FALSE(feed.model().showsGPUs) << "the hidden popover keeps its last model";

    feed.setShown(true);
    EXPECT_EQ(derived.size(), before + 1);
    EXPECT_TRUE(feed.model().showsGPUs);
}

TEST(MenuPopoverModel, TheBriefAsksForTheDaysEventsUpToTheFirstStoresLimit)
{
    MenuPopoverInputs inputs;
    inputs.snapshot = snapshotFixture(R"({
        "labEventStores": [{"exportLimit": 1}],
        "labEvents": [{"id": "old", "timestamp": "2026-02-27T10:00:00Z"},
                      {"id": "today-info", "timestamp": "2026-03-01T09:00:00Z"},
                      {"id": "today-warning", "timestamp": "2026-03-01T08:00:00Z", "severity": "warning"}]})");
    inputs.now = fixtureNow;
    const MenuPopoverModel model = MenuPopoverModel::make(inputs);
    QStringList ids;
    for (const MenuNewsItem& item : model.news)
        ids << item.id;
    EXPECT_EQ(ids, (QStringList{u"event-today-warning"_s, u"fleet-unknown-0"_s})) << "no server read: no fleet load";
    EXPECT_EQ(model.insight.recommendations.size(), 1);
    EXPECT_EQ(model.capacityCells.size(), 6);
}
