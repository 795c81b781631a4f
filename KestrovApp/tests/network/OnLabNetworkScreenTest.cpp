// The network screen over a real store collecting from the lab's server: two passes over its real socket table and
// interface counters show the server at the hub with a green dot, the receive rate of its counters and the summary's
// counts.

#include "design/tokens/ODColor.h"
#include "screens/network/ODNMMapCanvas.h"
#include "screens/network/ODNMTopBar.h"
#include "screens/network/ODNetworkScreen.h"
#include "support/LabActionStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using test::awaitFuture;

class OnLabNetworkScreen : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        collectForReal();
        m_screen = std::make_unique<ODNetworkScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        m_screen->resize(1280, 800);
        m_screen->show();
    }

    void TearDown() override
    {
        m_screen.reset();
        LabActionStoreTest::TearDown();
    }

    // The full snapshot: the lab account's own view would hold only its own sockets.
    void showStore() { m_screen->setStageContext({store().snapshot(), {}}); }

    std::unique_ptr<ODNetworkScreen> m_screen;
};

} // namespace

TEST_F(OnLabNetworkScreen, TwoPassesShowTheServerAtTheHubWithItsRatesAndCounts)
{
    ASSERT_TRUE(awaitFuture(store().refresh(false), test::labRemoteWait));
    showStore();
    ASSERT_FALSE(m_screen->showsEmptyState()) << "the first pass brought no network summary";
    // The counters must move between the passes for a rate; the pass itself moves a few bytes over loopback.
    QTest::qWait(1200);
    ASSERT_TRUE(awaitFuture(store().refresh(false), test::labRemoteWait));
    showStore();

    ASSERT_TRUE(m_screen->shownSummary());
    const NetworkSummary& summary = *m_screen->shownSummary();
    EXPECT_EQ(summary.serverName.toUpper(), "KESTROV-LAB");
    const ODNMTopBarFigures& bar = m_screen->topBar()->figures();
    EXPECT_EQ(bar.dotColor, ODColor::green);
    // A rate from the two passes' counters: the lab's traffic runs over loopback, which the counters leave out,
    // so the rate may well be 0 and read "—".
    EXPECT_EQ(m_screen->liveState().rxRateSeries.size(), 1);
    EXPECT_EQ(bar.rxText, odnmRateText(m_screen->liveState().currentRxRate));
    EXPECT_EQ(bar.sockets, summary.connections.size());
    EXPECT_EQ(bar.hosts, m_screen->hosts().size());

    m_screen->canvas()->repaint();
    const std::optional<ODNMMapLayout> drawn = m_screen->canvas()->drawnLayout();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->nodes.size(), m_screen->hosts().size());
}

} // namespace kestrov
