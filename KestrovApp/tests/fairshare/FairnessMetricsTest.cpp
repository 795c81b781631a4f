// The fairness figures of the week's accounts and the nudge they may propose.
#include "fairshare/NudgeSuggestion.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

FairShareEntry account(const QString& name, double hours7d, double total = 100)
{
    return {.username = name, .gpuHoursTotal = total, .gpuHours7d = hours7d};
}

TEST(FairnessMetrics, StartEmptyWithoutATopConsumer)
{
    const FairnessMetrics empty = FairnessMetrics::empty();
    EXPECT_TRUE(empty.ranked.isEmpty());
    EXPECT_EQ(empty.equalShareHours, 0);
    EXPECT_EQ(empty.inequityScore, 0);
    EXPECT_EQ(empty.topConsumer, std::nullopt);
    EXPECT_EQ(empty.topConsumerPercent, 0);
    EXPECT_EQ(FairnessMetrics::from({account(QStringLiteral("idle"), 0)}), empty);
}

TEST(FairnessMetrics, RankTheActiveUsersAndMeasureTheSpread)
{
    // The worked example: 6 and 2 hours, a third user at 0 left out.
    const FairnessMetrics metrics
        = FairnessMetrics::from({account(QStringLiteral("bob"), 2, 9), account(QStringLiteral("idle"), 0),
                                 account(QStringLiteral("ada"), 6, 40)});
    const QList<FairnessMetrics::Ranked> ranked{{QStringLiteral("ada"), 6, 40}, {QStringLiteral("bob"), 2, 9}};
    EXPECT_EQ(metrics.ranked, ranked);
    EXPECT_EQ(metrics.equalShareHours, 4);
    EXPECT_EQ(metrics.inequityScore, 0.25);
    EXPECT_EQ(metrics.topConsumer, u"ada");
    EXPECT_EQ(metrics.topConsumerPercent, 75);

    // Equal hours keep the accounts' order.
    const FairnessMetrics even
        = FairnessMetrics::from({account(QStringLiteral("b"), 3), account(QStringLiteral("a"), 3)});
    EXPECT_EQ(even.topConsumer, u"b");
    EXPECT_EQ(even.inequityScore, 0);
    EXPECT_EQ(even.topConsumerPercent, 50);
}

TEST(NudgeSuggestion, IsProposedToAUserHoldingHalfTheWeekAmongSeveral)
{
    const struct {
        const char* what;
        QList<FairShareEntry> accounts;
        std::optional<QString> target;
        qint64 percent;
    } cases[] = {
        {"sole user at 100 %", {account(QStringLiteral("ada"), 5)}, std::nullopt, 0},
        {"nobody", {}, std::nullopt, 0},
        {"just below half",
         {account(QStringLiteral("ada"), 4.9), account(QStringLiteral("bob"), 5), account(QStringLiteral("cy"), 0.2)},
         std::nullopt,
         0},
        {"exactly half",
         {account(QStringLiteral("ada"), 5), account(QStringLiteral("bob"), 5)},
         QStringLiteral("ada"),
         50},
        {"62.5 % rounds up",
         {account(QStringLiteral("ada"), 5), account(QStringLiteral("bob"), 3)},
         QStringLiteral("ada"),
         63},
        {"75.4 % rounds down",
         {account(QStringLiteral("bob"), 1.97), account(QStringLiteral("ada"), 6.04)},
         QStringLiteral("ada"),
         75},
    };
    for (const auto& c : cases) {
        const auto nudge = NudgeSuggestion::propose(FairnessMetrics::from(c.accounts));
        ASSERT_EQ(nudge.has_value(), c.target.has_value()) << c.what;
        if (!nudge)
            continue;
        EXPECT_EQ(nudge->targetUsername, *c.target) << c.what;
        EXPECT_EQ(nudge->sharePercent, c.percent) << c.what;
    }
}

TEST(NudgeSuggestion, SaysWhoHoldsHowMuchInItsMessage)
{
    const auto nudge = NudgeSuggestion::propose(
        FairnessMetrics::from({account(QStringLiteral("ada"), 6.04), account(QStringLiteral("bob"), 1.97)}));
    ASSERT_TRUE(nudge);
    EXPECT_EQ(nudge->gpuHours7d, 6.04);
    EXPECT_EQ(nudge->message,
              u"notify ada: 75% of GPU-hours this week (6.0h / 7d). Consider suggesting they pause a queued run or "
              u"reduce batch concurrency to free capacity.");

    // Two proposals with the same figures are still two suggestions.
    const auto again = NudgeSuggestion::propose(
        FairnessMetrics::from({account(QStringLiteral("ada"), 6.04), account(QStringLiteral("bob"), 1.97)}));
    EXPECT_NE(nudge->id, again->id);
    EXPECT_NE(*nudge, *again);
    EXPECT_NE(NudgeSuggestion{}, NudgeSuggestion{});
}

} // namespace
