// The parts of a lab story chapter over a small snapshot fixture: the aggregate, the prompt, the fixed narrative,
// the title and the window chart.
#include "story/LabStoryChapter.h"
#include "TestPaths.h"

#include "json/ISODate.h"

#include "TestFiles.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 7), Qt::UTC);

// Four runs (three on node-a, the last without an owner), 14 alerts of node-a, one of node-b and one of no server,
// and a recorder for each server.
AppSnapshot fixture()
{
    const QByteArray text
        = test::readAll(QStringLiteral(KESTROV_SOURCE_DIR "/KestrovApp/tests/data/story/milestone-snapshot.json"));
    const std::optional<AppSnapshot> snapshot = AppSnapshot::fromJson(QJsonDocument::fromJson(text).object());
    return snapshot.value_or(AppSnapshot{});
}

// `count` samples a second apart from 10:00, the server with one run of `tflops(i)` achieved TFLOPS in each.
QList<AppSnapshot> history(qsizetype count,
                           const QString& server = u"node-a"_s,
                           const std::function<std::optional<double>(qsizetype)>& tflops = {})
{
    QList<AppSnapshot> samples;
    for (qsizetype i = 0; i < count; ++i) {
        AppSnapshot sample;
        sample.timestamp = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).addSecs(i);
        TrainingRun run;
        run.serverName = server;
        run.dcgmTFLOPsAchieved = tflops ? tflops(i) : std::optional<double>(10.0 * double(i % 7));
        sample.runs = {run};
        samples.append(sample);
    }
    return samples;
}

const QString runA = uR"({"currentLoss":0.42,"dcgmTFLOPsAchieved":120.5,"dcgmTFLOPsPeak":989,"framework":"pytorch",)"
                     uR"("gpuUtilization":87.5,"name":"ana · train.py","owner":"ana","powerDrawW":310,)"
                     uR"("throughput":1200.5,"vramTotalGB":80,"vramUsedGB":30.25})"_s;
const QString runBob = uR"({"currentLoss":null,"dcgmTFLOPsAchieved":null,"dcgmTFLOPsPeak":null,"framework":"jax",)"
                       uR"("gpuUtilization":87.5,"name":"  · )"_s
    + QChar(0x3000)
    + uR"(bob\t· eval.py","owner":"bob","powerDrawW":310,"throughput":1200.5,"vramTotalGB":80,"vramUsedGB":30.25})"_s;
const QString runNoOwner = uR"({"currentLoss":null,"dcgmTFLOPsAchieved":null,"dcgmTFLOPsPeak":null,)"
                           uR"("framework":"pytorch","gpuUtilization":87.5,"name":"· · ","owner":"","powerDrawW":310,)"
                           uR"("throughput":1200.5,"vramTotalGB":80,"vramUsedGB":30.25})"_s;

QString firstTenAlertsOfNodeA()
{
    const char* severities[] = {"info", "warning", "critical"};
    QStringList alerts;
    for (int i = 1; i <= 10; ++i)
        alerts << uR"({"severity":"%1","title":"node-a alert %2"})"_s.arg(QLatin1StringView(severities[i % 3])).arg(i);
    return u'[' + alerts.join(u',') + u']';
}

struct AggregateCase {
    const char* name;
    QString server;
    std::optional<double> covered;
    QString json;
};

class LabStoryAggregate : public ::testing::TestWithParam<AggregateCase> { };

TEST_P(LabStoryAggregate, IsTheServersRunsFirstTenAlertsAndRecorderWithSortedKeys)
{
    const AggregateCase& c = GetParam();
    const QJsonObject aggregate = LabStoryChapter::aggregate(c.server, fixture(), {}, c.covered, now);
    EXPECT_EQ(QString::fromUtf8(LabStoryChapter::aggregateJson(aggregate)), c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Servers,
    LabStoryAggregate,
    ::testing::Values(
        // Runs in snapshot order whatever their status, owners with and without a dot, 10 of 14 alerts.
        AggregateCase{"ThreeRunsAndFourteenAlerts", u"node-a"_s, 25.4,
                      uR"({"activeRunCount":3,"alerts":)"_s + firstTenAlertsOfNodeA()
                          + uR"(,"bytesCoveredMB":25.4,"recorder":{"activePids":3,"capGB":50,"dcgmAvailable":false,)"
                            uR"("diskUsageGB":12.5,"pySpyAvailable":true},"runs":[)"_s
                          + runA + u',' + runBob + u',' + runNoOwner
                          + uR"(],"serverName":"node-a","windowEndedAt":"2026-03-01T12:00:00Z",)"
                            uR"("windowStartedAt":"2026-03-01T12:00:07Z"})"_s},
        AggregateCase{
            "OneRunWholeNameAsOwner", u"node-b"_s, std::nullopt,
            uR"({"activeRunCount":1,"alerts":[{"severity":"warning","title":"node-b alert"}],)"
            uR"("bytesCoveredMB":null,"recorder":{"activePids":1,"capGB":2,"dcgmAvailable":true,)"
            uR"("diskUsageGB":1,"pySpyAvailable":true},"runs":[{"currentLoss":null,"dcgmTFLOPsAchieved":null,)"
            uR"("dcgmTFLOPsPeak":null,"framework":"pytorch","gpuUtilization":87.5,"name":"other-run",)"
            uR"("owner":"other-run","powerDrawW":310,"throughput":1200.5,"vramTotalGB":80,"vramUsedGB":30.25}],)"
            uR"("serverName":"node-b","windowEndedAt":"2026-03-01T12:00:00Z",)"
            uR"("windowStartedAt":"2026-03-01T12:00:07Z"})"_s},
        // A server the snapshot does not know: nothing of the others, and no recorder.
        AggregateCase{"UnknownServer", u"node-c"_s, 1.0,
                      uR"({"activeRunCount":0,"alerts":[],"bytesCoveredMB":1,"recorder":null,"runs":[],)"
                      uR"("serverName":"node-c","windowEndedAt":"2026-03-01T12:00:00Z",)"
                      uR"("windowStartedAt":"2026-03-01T12:00:07Z"})"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabStoryChapter, ANonFiniteFigureIsWrittenAsNullAndTheRestKept)
{
    AppSnapshot snapshot = fixture();
    snapshot.runs[0].gpuUtilization = std::nan("");
    snapshot.runs[0].powerDrawW = INFINITY;
    const QByteArray json
        = LabStoryChapter::aggregateJson(LabStoryChapter::aggregate(u"node-a"_s, snapshot, {}, std::nullopt, now));
    const QJsonObject back = QJsonDocument::fromJson(json).object();
    const QJsonObject run = back.value(u"runs"_s).toArray().at(0).toObject();
    EXPECT_TRUE(run.value(u"gpuUtilization"_s).isNull());
    EXPECT_TRUE(run.value(u"powerDrawW"_s).isNull());
    EXPECT_EQ(run.value(u"throughput"_s).toDouble(), 1200.5);
    EXPECT_EQ(back.value(u"activeRunCount"_s).toInt(), 3);
}

struct WindowCase {
    qsizetype samples;
    QString started;
    qsizetype windowed;
};

class LabStoryWindow : public ::testing::TestWithParam<WindowCase> { };

TEST_P(LabStoryWindow, StartsAtTheOldestOfTheLast120SamplesOrNow)
{
    const WindowCase& c = GetParam();
    const QList<AppSnapshot> samples = history(c.samples);
    const QJsonObject aggregate = LabStoryChapter::aggregate(u"node-a"_s, fixture(), samples, std::nullopt, now);
    EXPECT_EQ(aggregate.value(u"windowStartedAt"_s).toString(), c.started);
    const QList<AppSnapshot> window = LabStoryChapter::window(samples);
    ASSERT_EQ(window.size(), c.windowed);
    if (!window.isEmpty()) {
        EXPECT_EQ(isoDateText(window.first().timestamp), c.started);
    }
}

INSTANTIATE_TEST_SUITE_P(Histories,
                         LabStoryWindow,
                         ::testing::Values(WindowCase{0, u"2026-03-01T12:00:07Z"_s, 0},
                                           WindowCase{50, u"2026-03-01T10:00:00Z"_s, 50},
                                           WindowCase{120, u"2026-03-01T10:00:00Z"_s, 120},
                                           WindowCase{121, u"2026-03-01T10:00:01Z"_s, 120},
                                           // Sample 121, counting from 1.
                                           WindowCase{240, u"2026-03-01T10:02:00Z"_s, 120}));

struct TitleCase {
    const char* name;
    std::optional<LabDanthEventValue> value;
    std::optional<double> covered;
    QString title;
};

class LabStoryTitle : public ::testing::TestWithParam<TitleCase> { };

TEST_P(LabStoryTitle, NamesTheCoveredMebibytesOnlyFromAFloatingPointValue)
{
    const TitleCase& c = GetParam();
    LabDanthEvent event;
    event.kind = LabDanthEventKind::snapshotMilestone;
    event.serverName = u"node-a"_s;
    if (c.value)
        event.context.insert(u"bytesCoveredMB"_s, *c.value);
    const std::optional<double> covered = LabStoryChapter::bytesCoveredMB(event);
    EXPECT_EQ(covered, c.covered);
    EXPECT_EQ(LabStoryChapter::title(event.serverName, covered), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Values,
    LabStoryTitle,
    ::testing::Values(
        TitleCase{"Double", LabDanthEventValue::fromDouble(25.4), 25.4, u"Lab snapshot · 25 MB · node-a"_s},
        TitleCase{"WholeDouble", LabDanthEventValue::fromDouble(1024.0), 1024.0, u"Lab snapshot · 1024 MB · node-a"_s},
        TitleCase{"Int", LabDanthEventValue::fromInt(25), std::nullopt, u"Lab snapshot · node-a"_s},
        TitleCase{"Text", LabDanthEventValue::fromString(u"25.4"_s), std::nullopt, u"Lab snapshot · node-a"_s},
        TitleCase{"Missing", std::nullopt, std::nullopt, u"Lab snapshot · node-a"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabStoryChapter, ThePromptIsTheFixedTextThenTheJsonAndNothingElse)
{
    const QString& preamble = LabStoryChapter::promptPreamble();
    EXPECT_EQ(preamble.toUtf8().size(), 795);
    EXPECT_TRUE(preamble.startsWith(u"You are summarizing the last window of telemetry"_s));
    EXPECT_TRUE(preamble.contains(u"read later \u2014 call it a \"Lab Story\" entry, not an alert.\n\nStructure:\n"_s));
    EXPECT_TRUE(preamble.endsWith(u"- Be calm and factual.\n\nAggregate JSON for the window:\n\n"_s));
    EXPECT_EQ(LabStoryChapter::prompt(R"({"a":1})"), preamble + uR"({"a":1})"_s);
}

TEST(LabStoryChapter, TheFixedNarrativeCountsTheRunsAndNamesTheRealChapterFile)
{
    const QString inHome = QDir::homePath() + u"/.local/share/ORIV-Danth/lab-story.jsonl"_s;
    const auto narrative = [&](const QString& server, qsizetype runs, const QString& file = {}) {
        QJsonObject aggregate = LabStoryChapter::aggregate(server, fixture(), {}, std::nullopt, now);
        QJsonArray list;
        for (qsizetype i = 0; i < runs; ++i)
            list.append(QJsonObject{});
        aggregate.insert(u"runs"_s, list);
        return LabStoryChapter::fallbackNarrative(aggregate, file.isEmpty() ? inHome : file);
    };
    EXPECT_EQ(
        narrative(u"node-a"_s, 1),
        u"Telemetry snapshot for node-a. 1 run active in this window. This entry was generated without "
        u"claude/gemini augmentation; install one of those CLIs on your PATH to get a real narrative here. The "
        u"raw aggregate is preserved in the lab-story JSONL file at ~/.local/share/ORIV-Danth/lab-story.jsonl."_s);
    EXPECT_TRUE(narrative(u"node-b"_s, 2).startsWith(u"Telemetry snapshot for node-b. 2 runs active"_s));
    EXPECT_TRUE(narrative(u"node-c"_s, 0).startsWith(u"Telemetry snapshot for node-c. 0 runs active"_s));
    EXPECT_TRUE(narrative(u"node-a"_s, 1, u"/srv/story/lab-story.jsonl"_s)
                    .endsWith(u"JSONL file at /srv/story/lab-story.jsonl."_s));
    EXPECT_TRUE(LabStoryChapter::fallbackNarrative({}, inHome).startsWith(u"Telemetry snapshot for unknown. 0 runs"_s));
}

TEST(LabStoryChapter, TheWindowChartPlotsTheServersAchievedTflops)
{
    // Another server's runs and a run without the figure add nothing; a sample without the server's runs is no point.
    QList<AppSnapshot> window = history(4, u"node-a"_s, [](qsizetype i) { return std::optional<double>(i * 10.0); });
    TrainingRun other;
    other.serverName = u"node-b"_s;
    other.dcgmTFLOPsAchieved = 500;
    TrainingRun silent;
    silent.serverName = u"node-a"_s;
    window[1].runs << other << silent;
    window[2].runs = {other};
    const QList<QPointF> points = LabStoryChapter::windowPoints(window, u"node-a"_s);
    const double start = double(window[0].timestamp.toSecsSinceEpoch());
    EXPECT_EQ(points, (QList<QPointF>{{start, 0}, {start + 1, 10}, {start + 3, 30}}));

    const std::optional<QByteArray> png = LabStoryChapter::windowChartPNG(window, u"node-a"_s);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(QImage::fromData(*png, "PNG").size(), QSize(1248, 448));
}

TEST(LabStoryChapter, OnePointOrAServerInOneSampleOnlyGivesNoChart)
{
    EXPECT_EQ(LabStoryChapter::windowChartPNG(history(1), u"node-a"_s), std::nullopt);
    QList<AppSnapshot> window = history(5, u"node-b"_s);
    window[2].runs.first().serverName = u"node-a"_s;
    EXPECT_EQ(LabStoryChapter::windowChartPNG(window, u"node-a"_s), std::nullopt);
    EXPECT_EQ(LabStoryChapter::windowChartPNG({}, u"node-a"_s), std::nullopt);
}

} // namespace
