// The lab story screen's figures: which chapter is current, what the timeline lists (chapters or lab events), the
// eyebrow by day, the meta line, the recipients as typed, the digest's escaping and the row colours.
#include "screens/story/LabStoryFigures.h"

#include "design/tokens/ODColor.h"

#include "ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);

class UtcZone {
public:
    UtcZone() { tzset(); }
    ~UtcZone() { tzset(); }

private:
    test::ScopedEnvironmentVariable m_zone{"TZ", "UTC"};
};

LabStoryEntry chapter(int number, LabDanthEventKind kind = LabDanthEventKind::snapshotMilestone)
{
    LabStoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.serverName = u"kestrov-lab"_s;
    entry.kind = kind;
    entry.timestamp = noon.addSecs(60 * number);
    entry.title = u"Chapter "_s + QString::number(number);
    entry.narrative = u"Story "_s + QString::number(number);
    entry.aiSource = u"fallback"_s;
    return entry;
}

QList<LabStoryEntry> chapters(int count)
{
    QList<LabStoryEntry> list;
    for (int number = 1; number <= count; ++number)
        list << chapter(number);
    return list;
}

LabEvent event(const QString& id, qint64 minutes, AlertSeverity severity = AlertSeverity::info)
{
    LabEvent made;
    made.id = id;
    made.timestamp = noon.addSecs(60 * minutes);
    made.severity = severity;
    made.title = u"Event "_s + id;
    made.message = u"Message "_s + id;
    made.serverName = u"kestrov-lab"_s;
    return made;
}

QStringList titles(const QList<ODStoryTimelineEntry>& rows)
{
    QStringList list;
    for (const ODStoryTimelineEntry& row : rows)
        list << row.title;
    return list;
}

TEST(LabStoryFigures, TheCurrentChapterIsTheLastOfTheList)
{
    EXPECT_FALSE(LabStoryFigures::currentEntry({}));
    const QList<LabStoryEntry> three = chapters(3);
    EXPECT_EQ(LabStoryFigures::currentEntry(three), three.last());
}

struct TimelineCase {
    const char* name;
    int chapters;
    int events;
    QStringList titles;
};

class LabStoryTimeline : public ::testing::TestWithParam<TimelineCase> {
protected:
    UtcZone m_zone;
};

TEST_P(LabStoryTimeline, ListsEarlierChaptersFromTwoOnElseTheNewestEvents)
{
    const TimelineCase& test = GetParam();
    QList<LabEvent> events;
    for (int index = 0; index < test.events; ++index)
        events << event(QString::number(index), index);
    EXPECT_EQ(titles(LabStoryFigures::timelineItems(chapters(test.chapters), events)), test.titles);
}

QStringList chapterTitles(int from, int to)
{
    QStringList list;
    for (int number = from; number >= to; --number)
        list << u"Chapter "_s + QString::number(number);
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    LabStoryTimeline,
    ::testing::Values(TimelineCase{"NoChapterNoEvent", 0, 0, {}},
                      TimelineCase{"OneChapterNoEvent", 1, 0, {}},
                      TimelineCase{"OneChapterTwoEvents", 1, 2, {u"Event 1"_s, u"Event 0"_s}},
                      TimelineCase{"TwoChaptersShowEventsNotTheOlderChapter", 2, 1, {u"Event 0"_s}},
                      TimelineCase{"ThreeChaptersShowTheTwoOlderNewestFirst", 3, 5, chapterTitles(2, 1)},
                      TimelineCase{"ThirtyChaptersShowTheTwentyFourBeforeTheNewest", 30, 0, chapterTitles(29, 6)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabStoryFigures, FifteenEventsGiveTheTenNewestAndEqualTimesKeepTheSnapshotOrder)
{
    const UtcZone zone;
    QList<LabEvent> events;
    for (int index = 0; index < 15; ++index)
        events << event(QString::number(index), index % 7 == 3 ? 20 : index);
    // Events 3 and 10 share the newest time; 3 comes first in the snapshot.
    const QList<ODStoryTimelineEntry> rows = LabStoryFigures::timelineItems(chapters(1), events);
    ASSERT_EQ(rows.size(), 10);
    QStringList ids;
    for (const ODStoryTimelineEntry& row : rows)
        ids << row.id;
    EXPECT_EQ(ids, (QStringList{u"3"_s, u"10"_s, u"14"_s, u"13"_s, u"12"_s, u"11"_s, u"9"_s, u"8"_s, u"7"_s, u"6"_s}));
    EXPECT_EQ(rows.first().time, u"Mar 14, 12:20"_s);
    EXPECT_EQ(rows.first().detail, u"Message 3"_s);
    EXPECT_EQ(rows.first().color, ODColor::teal);
}

TEST(LabStoryFigures, AChapterRowCarriesItsIdTimeTitleAndTheFirst160CharactersOfItsNarrative)
{
    const UtcZone zone;
    QList<LabStoryEntry> list = chapters(3);
    // 199 characters and one that is two code units, as a reader counts it.
    list[1].narrative = QString(159, u'a') + u"\U0001F600"_s + QString(40, u'b');
    list[1].kind = LabDanthEventKind::runFailed;
    const QList<ODStoryTimelineEntry> rows = LabStoryFigures::timelineItems(list, {});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, list[1].id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(rows[0].time, u"Mar 14, 12:02"_s);
    EXPECT_EQ(rows[0].title, u"Chapter 2"_s);
    EXPECT_EQ(rows[0].detail, QString(159, u'a') + u"\U0001F600"_s);
    EXPECT_EQ(rows[0].color, ODColor::red);
    EXPECT_EQ(rows[1].detail, u"Story 1"_s);
}

struct ColourCase {
    LabDanthEventKind kind;
    QColor color;
};

class LabStoryKindColour : public ::testing::TestWithParam<ColourCase> { };

TEST_P(LabStoryKindColour, FollowsTheChaptersKind)
{
    EXPECT_EQ(LabStoryFigures::kindColor(GetParam().kind), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Kinds,
                         LabStoryKindColour,
                         ::testing::Values(ColourCase{LabDanthEventKind::runStart, ODColor::green},
                                           ColourCase{LabDanthEventKind::runCompleted, ODColor::green},
                                           ColourCase{LabDanthEventKind::runFailed, ODColor::red},
                                           ColourCase{LabDanthEventKind::runEnded, ODColor::textTertiary},
                                           ColourCase{LabDanthEventKind::anomalyOOM, ODColor::amber},
                                           ColourCase{LabDanthEventKind::anomalyProcessDisappeared, ODColor::amber},
                                           ColourCase{LabDanthEventKind::snapshotMilestone, ODColor::indigo}));

TEST(LabStoryFigures, EventColoursFollowTheSeverity)
{
    EXPECT_EQ(LabStoryFigures::severityColor(AlertSeverity::info), ODColor::teal);
    EXPECT_EQ(LabStoryFigures::severityColor(AlertSeverity::warning), ODColor::amber);
    EXPECT_EQ(LabStoryFigures::severityColor(AlertSeverity::critical), ODColor::red);
}

TEST(LabStoryFigures, TheEyebrowSaysTodayOnlyForAChapterOfTheCurrentDay)
{
    const UtcZone zone;
    LabStoryEntry today = chapter(0);
    today.timestamp = QDateTime(QDate(2026, 3, 14), QTime(0, 5), Qt::UTC);
    LabStoryEntry yesterday = chapter(0);
    yesterday.timestamp = QDateTime(QDate(2026, 3, 13), QTime(23, 55), Qt::UTC);
    EXPECT_EQ(LabStoryFigures::narrativeEyebrow(today, noon), u"Today at the lab · March 14"_s);
    EXPECT_EQ(LabStoryFigures::narrativeEyebrow(yesterday, noon), u"Lab update · March 13"_s);
}

struct MetaCase {
    const char* name;
    std::optional<double> megabytes;
    int runs;
    QString tail;
};

class LabStoryMeta : public ::testing::TestWithParam<MetaCase> {
protected:
    UtcZone m_zone;
};

TEST_P(LabStoryMeta, EndsWithTheSizeAndRunsWhenThereAre)
{
    LabStoryEntry entry = chapter(0);
    entry.aiSource = u"claude-or-gemini"_s;
    entry.bytesCoveredMB = GetParam().megabytes;
    for (int run = 0; run < GetParam().runs; ++run)
        entry.runIDs << QUuid::createUuid();
    EXPECT_EQ(LabStoryFigures::narrativeMeta(entry),
              u"generated by claude-or-gemini · kestrov-lab · Mar 14, 12:00"_s + GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         LabStoryMeta,
                         ::testing::Values(MetaCase{"SizeAndOneRun", 12.4, 1, u" · 12 MB covered · 1 run"_s},
                                           MetaCase{"ThreeRuns", std::nullopt, 3, u" · 3 runs"_s},
                                           MetaCase{"Neither", std::nullopt, 0, QString()}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RecipientsCase {
    const char* name;
    QString typed;
    QStringList parsed;
};

class LabStoryRecipients : public ::testing::TestWithParam<RecipientsCase> { };

TEST_P(LabStoryRecipients, AreCutAtCommasAndTrimmedOfSpacesAndTabs)
{
    EXPECT_EQ(LabStoryFigures::recipients(GetParam().typed), GetParam().parsed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    LabStoryRecipients,
    ::testing::Values(RecipientsCase{"TwoWithAnEmptyItem",
                                     u"  ana@lab.example ,, \tbo@lab.example  "_s,
                                     {u"ana@lab.example"_s, u"bo@lab.example"_s}},
                      RecipientsCase{"OrderAndRepeatsStay", u"bo@x, ana@x, bo@x"_s, {u"bo@x"_s, u"ana@x"_s, u"bo@x"_s}},
                      RecipientsCase{"Blank", u" , \t ,"_s, {}},
                      RecipientsCase{"LineBreaksAreNotTrimmed", u"ana@x\n, bo@x"_s, {u"ana@x\n"_s, u"bo@x"_s}},
                      RecipientsCase{"AQuotedNameKeepsItsComma",
                                     u"\"Doe, Ana\" <ana@x>, bo@x"_s,
                                     {u"\"Doe, Ana\" <ana@x>"_s, u"bo@x"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabStoryFigures, TheDigestEscapesTitleAndNarrativeAndKeepsItsParagraphs)
{
    LabStoryEntry entry = chapter(0);
    entry.title = u"<b>kestrov-lab</b> & \"friends\""_s;
    entry.narrative = u"First <script>alert('x')</script>\nsame paragraph.\n\n  \nSecond & last."_s;
    EXPECT_EQ(LabStoryFigures::digestHtml(entry),
              u"<h2>&lt;b&gt;kestrov-lab&lt;/b&gt; &amp; &quot;friends&quot;</h2>"
              u"<p>First &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;<br>same paragraph.</p>"
              u"<p>Second &amp; last.</p>"_s);
}

TEST(LabStoryFigures, TheAcknowledgementTellsTheTimeOrTheFirstLineOfTheReason)
{
    const UtcZone zone;
    EXPECT_EQ(LabStoryFigures::sentLine(noon.addSecs(7)), u"sent · 12:00:07"_s);
    EXPECT_EQ(LabStoryFigures::notSentLine(LabStoryFigures::noServerReason(u"gpu-b"_s)),
              u"not sent · no server gpu-b"_s);
    EXPECT_EQ(LabStoryFigures::notSentLine(u"SSH exited with code 22: curl: (22)\nsecond line"_s),
              u"not sent · SSH exited with code 22: curl: (22)"_s);
    EXPECT_EQ(LabStoryFigures::notSentLine(QString(100, u'x')), u"not sent · "_s + QString(80, u'x'));
}

} // namespace
