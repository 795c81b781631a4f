#include "screens/network/ODNMSSHHistogram.h"
#include "network/NetworkFixtures.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace network_test;

// Now is 30 minutes after the window starts at at(0).
const QDateTime now = at(30 * 60);

QList<qint64> failedOf(const QList<ODNMSSHBin>& bins)
{
    QList<qint64> counts;
    for (const ODNMSSHBin& bin : bins)
        counts.append(bin.failed);
    return counts;
}

struct HistogramCase {
    const char* name;
    qint64 attempts;
    std::optional<double> firstSeen; // seconds from the window's start
    std::optional<double> lastSeen;
    QList<std::pair<int, qint64>> expected; // the bins that are not 0
};

class ODNMSSHHistogramSpread : public testing::TestWithParam<HistogramCase> { };

TEST_P(ODNMSSHHistogramSpread, SpreadsExactlyTheAttemptsOverTheMinutesCovered)
{
    const HistogramCase& c = GetParam();
    SSHAuthEvent source = ssh(QStringLiteral("a"), QStringLiteral("203.0.113.1"), QStringLiteral("failed"), c.attempts);
    if (c.firstSeen)
        source.firstSeen = at(*c.firstSeen);
    if (c.lastSeen)
        source.lastSeen = at(*c.lastSeen);

    QList<qint64> expected(30, 0);
    for (const auto& [bin, count] : c.expected)
        expected[bin] = count;
    EXPECT_EQ(failedOf(odnmSSHHistogram({source}, now, 30)), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sources,
    ODNMSSHHistogramSpread,
    testing::Values(
        HistogramCase{"12 over 5 minutes", 12, 600, 14 * 60 + 30, {{10, 3}, {11, 3}, {12, 2}, {13, 2}, {14, 2}}},
        HistogramCase{"2 over 5 minutes", 2, 600, 14 * 60 + 30, {{10, 1}, {11, 1}}},
        HistogramCase{"no first sighting", 7, std::nullopt, 125, {{2, 7}}},
        HistogramCase{"last seen at the window's start", 4, -300, 0, {{0, 4}}},
        HistogramCase{"last seen before the window", 4, -300, -1, {}},
        HistogramCase{"no last sighting", 4, 10, std::nullopt, {}},
        HistogramCase{"last seen after now", 5, 28 * 60 + 30, 40 * 60, {{28, 3}, {29, 2}}},
        HistogramCase{"first seen before the window", 6, -3600, 90, {{0, 3}, {1, 3}}},
        HistogramCase{"first seen after last", 6, 300, 200, {}},
        HistogramCase{"no attempts", 0, 10, 20, {}},
        HistogramCase{"now itself is the last minute", 1, 30 * 60, 30 * 60, {{29, 1}}}),
    [](const testing::TestParamInfo<HistogramCase>& info) { return std::to_string(info.index); });

TEST(ODNMSSHHistogram, EachTypeFillsItsOwnCount)
{
    QList<SSHAuthEvent> sources;
    for (const char* type : {"failed", "invalid_user", "success", "probe"}) {
        SSHAuthEvent source = ssh(QString::fromUtf8(type), QStringLiteral("203.0.113.1"), QString::fromUtf8(type), 2);
        source.lastSeen = at(65);
        sources.append(source);
    }
    const QList<ODNMSSHBin> bins = odnmSSHHistogram(sources, now, 30);
    ASSERT_EQ(bins.size(), 30);
    EXPECT_EQ(bins[1], (ODNMSSHBin{2, 2, 2}));
    qint64 total = 0;
    for (const ODNMSSHBin& bin : bins)
        total += bin.failed + bin.invalid + bin.success;
    EXPECT_EQ(total, 6);
}

TEST(ODNMSSHHistogram, OtherBinCountsAndNoTime)
{
    SSHAuthEvent source = ssh(QStringLiteral("a"), QStringLiteral("203.0.113.1"), QStringLiteral("failed"), 3);
    source.lastSeen = at(30 * 60 - 30);
    EXPECT_TRUE(odnmSSHHistogram({source}, now, 0).isEmpty());
    EXPECT_EQ(odnmSSHHistogram({source}, now, 1), (QList<ODNMSSHBin>{ODNMSSHBin{3, 0, 0}}));
    EXPECT_EQ(odnmSSHHistogram({source}, QDateTime(), 2), QList<ODNMSSHBin>(2));
}

} // namespace
} // namespace kestrov
