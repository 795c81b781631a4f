// The origin sheet's texts and levels.
#include "QtPrinting.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/sessions/figures/SourceDetailFigures.h"
#include "screens/sessions/sheet/ODSourceLoginEventRow.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

const QDateTime t0 = QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);

struct CountryCase {
    std::optional<QString> flag;
    std::optional<QString> name;
    std::optional<QString> code;
    QString expected;
};

class SourceCountryText : public ::testing::TestWithParam<CountryCase> { };

TEST_P(SourceCountryText, Reads)
{
    ConnectionSource source;
    source.countryFlag = GetParam().flag;
    source.countryName = GetParam().name;
    source.countryCode = GetParam().code;
    EXPECT_EQ(SourceDetailFigures::countryText(source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SourceCountryText,
                         ::testing::Values(CountryCase{u"🇯🇵"_s, u"Japan"_s, u"JP"_s, u"🇯🇵 Japan"_s},
                                           CountryCase{std::nullopt, u"Japan"_s, u"JP"_s, u"Japan"_s},
                                           CountryCase{u"🇯🇵"_s, std::nullopt, u"JP"_s, u"JP"_s},
                                           CountryCase{std::nullopt, std::nullopt, std::nullopt, u"—"_s}));

ConnectionSource fullSource()
{
    ConnectionSource source;
    source.source = u"198.51.100.7"_s;
    source.displayName = u"Home fibre"_s;
    source.kind = ConnectionSourceKind::campusNetwork;
    source.vpnProbability = 0.375;
    source.evidence = u"reverse DNS names the campus"_s;
    source.isCurrent = true;
    source.countryName = u"Germany"_s;
    source.networkLabel = u"AS680 DFN"_s;
    return source;
}

QStringList texts(const QList<ODSourceFact>& facts)
{
    QStringList out;
    for (const ODSourceFact& fact : facts)
        out << fact.key + u'=' + fact.value;
    return out;
}

TEST(SourceDetailFigures, FactsListSevenOrDropNetworkAndEvidence)
{
    ConnectionSource source = fullSource();
    EXPECT_EQ(texts(SourceDetailFigures::facts(source)),
              (QStringList{u"origin=Home fibre"_s, u"kind=Campus"_s, u"country=Germany"_s, u"network=AS680 DFN"_s,
                           u"vpn probability=38%"_s, u"current=yes"_s, u"evidence=reverse DNS names the campus"_s}));
    source.networkLabel = QString();
    source.evidence.clear();
    source.isCurrent = false;
    EXPECT_EQ(texts(SourceDetailFigures::facts(source)),
              (QStringList{u"origin=Home fibre"_s, u"kind=Campus"_s, u"country=Germany"_s, u"vpn probability=38%"_s,
                           u"current=no"_s}));
    source.networkLabel.reset();
    EXPECT_EQ(SourceDetailFigures::facts(source).size(), 5);
}

TEST(SourceDetailFigures, TheVPNProbabilityRoundsHalfAwayFromZeroAndNoNumberReadsADash)
{
    EXPECT_EQ(SourceDetailFigures::vpnText(0.375), u"38%"_s);
    EXPECT_EQ(SourceDetailFigures::vpnText(0.125), u"13%"_s);
    EXPECT_EQ(SourceDetailFigures::vpnText(0), u"0%"_s);
    EXPECT_EQ(SourceDetailFigures::vpnText(1), u"100%"_s);
    EXPECT_EQ(SourceDetailFigures::vpnText(std::numeric_limits<double>::quiet_NaN()), u"—"_s);
    EXPECT_EQ(SourceDetailFigures::vpnText(std::numeric_limits<double>::infinity()), u"—"_s);
}

SSHAuthEvent scored(double score)
{
    SSHAuthEvent event;
    event.threatScore = score;
    return event;
}

struct LevelCase {
    std::optional<double> peak;
    QString label;
    QColor color;
};

class SourceThreatLevel : public ::testing::TestWithParam<LevelCase> { };

TEST_P(SourceThreatLevel, FollowsThePeakWithInclusiveBounds)
{
    const LevelCase& c = GetParam();
    QList<SSHAuthEvent> events;
    if (c.peak)
        events = {scored(0.01), scored(*c.peak), scored(0)};
    EXPECT_EQ(SourceDetailFigures::peakScore(events), c.peak);
    EXPECT_EQ(SourceDetailFigures::level(SourceDetailFigures::peakScore(events)),
              (ODSourceThreatLevel{c.label, c.color}));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SourceThreatLevel,
                         ::testing::Values(LevelCase{0.5, u"High"_s, ODColor::red},
                                           LevelCase{0.25, u"Elevated"_s, ODColor::amber},
                                           LevelCase{0.2499, u"Low"_s, ODColor::green},
                                           LevelCase{std::nullopt, u"no data"_s, ODColor::textDim}));

TEST(SourceDetailFigures, CountAndScoreTexts)
{
    EXPECT_EQ(SourceDetailFigures::countText(0), u"from threatScore on 0 login events"_s);
    EXPECT_EQ(SourceDetailFigures::countText(1), u"from threatScore on 1 login event"_s);
    EXPECT_EQ(SourceDetailFigures::countText(2), u"from threatScore on 2 login events"_s);
    EXPECT_EQ(SourceDetailFigures::peakText(0.625), u"0.62 peak"_s);
    EXPECT_EQ(SourceDetailFigures::scoreText(0.25), u"0.25"_s);
}

TEST(SourceDetailFigures, FirstSeenShowsOnlyWhenItDiffersFromLastSeen)
{
    SSHAuthEvent event;
    EXPECT_FALSE(SourceDetailFigures::firstSeenText(event));
    event.lastSeen = t0;
    EXPECT_FALSE(SourceDetailFigures::firstSeenText(event));
    event.firstSeen = t0;
    EXPECT_FALSE(SourceDetailFigures::firstSeenText(event));
    event.firstSeen = t0.addSecs(-3600);
    EXPECT_EQ(SourceDetailFigures::firstSeenText(event), u"first "_s + ODFmt::dayClock(t0.addSecs(-3600)));
    event.lastSeen.reset();
    EXPECT_EQ(SourceDetailFigures::firstSeenText(event), u"first "_s + ODFmt::dayClock(t0.addSecs(-3600)));
}

TEST(SourceDetailFigures, AnEventsLineNamesUserPortAttemptsAndFirstSeen)
{
    SSHAuthEvent event;
    event.user = u"ana"_s;
    event.port = 52144;
    event.attemptCount = 1;
    event.lastSeen = t0;
    event.firstSeen = t0;
    EXPECT_EQ(ODSourceLoginEventRow::detailParts(event), (QStringList{u"user ana"_s, u"· port 52144"_s}));
    event.attemptCount = 2;
    event.firstSeen = t0.addSecs(-60);
    EXPECT_EQ(
        ODSourceLoginEventRow::detailParts(event),
        (QStringList{u"user ana"_s, u"· port 52144"_s, u"· 2×"_s, u"· first "_s + ODFmt::dayClock(t0.addSecs(-60))}));
}

} // namespace
} // namespace kestrov
