// The lab story generator over a real chapter store in a temporary folder, with an answer function the test
// answers by hand.
#include "story/LabStoryGenerator.h"

#include "story/LabStoryChapter.h"

#include "TestFiles.h"

#include <QImage>
#include <QJsonDocument>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 7), Qt::UTC);

TrainingRun run(int n, const QString& server, std::optional<double> tflops = std::nullopt)
{
    TrainingRun out;
    out.id = QUuid::fromString(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0')));
    out.name = u"ana · run %1"_s.arg(n);
    out.serverName = server;
    out.dcgmTFLOPsAchieved = tflops;
    return out;
}

LabDanthEvent milestone(const QString& server, std::optional<LabDanthEventValue> covered = std::nullopt)
{
    LabDanthEvent event;
    event.id = QUuid::createUuid();
    event.kind = LabDanthEventKind::snapshotMilestone;
    event.serverName = server;
    event.timestamp = QDateTime(QDate(2026, 3, 1), QTime(11, 59, 58), Qt::UTC);
    event.title = u"Lab snapshot · "_s + server;
    if (covered)
        event.context.insert(u"bytesCoveredMB"_s, *covered);
    return event;
}

class LabStoryGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_capture.snapshot.timestamp = now.addSecs(-7);
        m_capture.snapshot.runs = {run(1, u"node-a"_s, 100), run(2, u"node-b"_s), run(3, u"node-a"_s)};
        for (int i = 0; i < 30; ++i) {
            AppSnapshot sample;
            sample.timestamp = now.addSecs(-300 + i * 2);
            sample.runs = {run(1, u"node-a"_s, 20.0 * (i % 5))};
            m_capture.history.append(sample);
        }
        makeGenerator();
    }

    void makeGenerator()
    {
        m_generator = std::make_unique<LabStoryGenerator>(
            m_store,
            [this]() -> std::optional<LabStoryGenerator::Capture> {
                if (m_storeGone)
                    return std::nullopt;
                return m_capture;
            },
            [this](const QString& prompt) {
                m_prompts << prompt;
                auto& promise = m_answers.emplace_back(std::make_shared<QPromise<std::optional<QString>>>());
                promise->start();
                return promise->future();
            },
            [] { return now; });
    }

    void answer(qsizetype index, std::optional<QString> text)
    {
        m_answers[index]->addResult(std::move(text));
        m_answers[index]->finish();
    }

    // The chapters as the file holds them, charts included (the store's own reading leaves them out).
    QList<LabStoryEntry> fileEntries() const
    {
        QList<LabStoryEntry> entries;
        for (const QByteArray& line : test::readAll(m_store.filePath()).split('\n')) {
            if (const std::optional<LabStoryEntry> entry
                = LabStoryEntry::fromJson(QJsonDocument::fromJson(line).object()))
                entries << *entry;
        }
        return entries;
    }

    // Waits for `count` chapters in the store.
    bool waitForEntries(qsizetype count)
    {
        return QTest::qWaitFor([&] { return m_store.entries().size() >= count; }, 5000)
            && m_store.entries().size() == count;
    }

    QTemporaryDir m_dir;
    LabStoryStore m_store{m_dir.filePath(u"lab-story.jsonl"_s)};
    LabStoryGenerator::Capture m_capture;
    bool m_storeGone = false;
    QStringList m_prompts;
    std::vector<std::shared_ptr<QPromise<std::optional<QString>>>> m_answers;
    std::unique_ptr<LabStoryGenerator> m_generator;
};

TEST_F(LabStoryGeneratorTest, OtherKindsStartNothing)
{
    for (int kind = 0; kind < 13; ++kind) {
        LabDanthEvent event = milestone(u"node-a"_s);
        event.kind = static_cast<LabDanthEventKind>(kind);
        if (event.kind != LabDanthEventKind::snapshotMilestone)
            m_generator->handle(event);
    }
    QTest::qWait(50);
    EXPECT_TRUE(m_prompts.isEmpty());
    EXPECT_TRUE(m_store.entries().isEmpty());
}

TEST_F(LabStoryGeneratorTest, AnAnswerIsTheNarrativeOfAChapterWithTheServersRunsAndChart)
{
    m_generator->handle(milestone(u"node-a"_s, LabDanthEventValue::fromDouble(25.4)));
    ASSERT_EQ(m_prompts.size(), 1);
    const QString& preamble = LabStoryChapter::promptPreamble();
    ASSERT_TRUE(m_prompts[0].startsWith(preamble));
    const QJsonObject aggregate = QJsonDocument::fromJson(m_prompts[0].sliced(preamble.size()).toUtf8()).object();
    EXPECT_EQ(aggregate.value(u"activeRunCount"_s).toInt(), 2);
    EXPECT_EQ(aggregate.value(u"bytesCoveredMB"_s).toDouble(), 25.4);
    EXPECT_EQ(aggregate.value(u"windowStartedAt"_s).toString(), u"2026-03-01T11:55:07Z"_s);
    // The answer comes later; the chapter waits for it.
    QTest::qWait(20);
    EXPECT_TRUE(m_store.entries().isEmpty());

    answer(0, u"The lab was calm."_s);
    ASSERT_TRUE(waitForEntries(1));
    const LabStoryEntry entry = m_store.entries().first();
    EXPECT_FALSE(entry.id.isNull());
    EXPECT_EQ(entry.serverName, u"node-a"_s);
    EXPECT_EQ(entry.kind, LabDanthEventKind::snapshotMilestone);
    EXPECT_EQ(entry.timestamp, milestone(u"node-a"_s).timestamp) << "the milestone's time, not the writing's";
    EXPECT_EQ(entry.title, u"Lab snapshot · 25 MB · node-a"_s);
    EXPECT_EQ(entry.narrative, u"The lab was calm."_s);
    EXPECT_EQ(entry.aiSource, u"claude-or-gemini"_s);
    EXPECT_EQ(entry.bytesCoveredMB, 25.4);
    EXPECT_EQ(entry.runIDs, (QList<QUuid>{run(1, {}).id, run(3, {}).id}));

    const QList<LabStoryEntry> written = fileEntries();
    ASSERT_EQ(written.size(), 1);
    ASSERT_TRUE(written[0].chartPNGBase64.has_value());
    const QImage chart = QImage::fromData(QByteArray::fromBase64(written[0].chartPNGBase64->toLatin1()), "PNG");
    EXPECT_EQ(chart.size(), QSize(1248, 448));
}

TEST_F(LabStoryGeneratorTest, NoAnswerGivesTheFixedTextAndAnEmptyAnswerStays)
{
    m_capture.history.clear();
    m_generator->handle(milestone(u"node-a"_s, LabDanthEventValue::fromInt(25)));
    m_generator->handle(milestone(u"node-b"_s));
    answer(0, std::nullopt);
    ASSERT_TRUE(waitForEntries(1));
    answer(1, u""_s);
    ASSERT_TRUE(waitForEntries(2));

    const LabStoryEntry fixed = m_store.entries()[0];
    EXPECT_EQ(fixed.aiSource, u"fallback"_s);
    EXPECT_TRUE(fixed.narrative.startsWith(u"Telemetry snapshot for node-a. 2 runs active in this window."_s));
    EXPECT_TRUE(fixed.narrative.endsWith(u"JSONL file at "_s + m_store.filePath() + u'.'))
        << qPrintable(fixed.narrative);
    EXPECT_EQ(fixed.title, u"Lab snapshot · node-a"_s) << "an integer counts as absent";
    EXPECT_EQ(fixed.bytesCoveredMB, std::nullopt);

    const LabStoryEntry empty = m_store.entries()[1];
    EXPECT_EQ(empty.narrative, QString());
    EXPECT_EQ(empty.aiSource, u"claude-or-gemini"_s);
    EXPECT_EQ(empty.runIDs, QList<QUuid>{run(2, {}).id});
    for (const LabStoryEntry& entry : fileEntries())
        EXPECT_EQ(entry.chartPNGBase64, std::nullopt) << "no history, no chart";
}

TEST_F(LabStoryGeneratorTest, ChaptersGoInInTheOrderTheirAnswersComeBack)
{
    m_generator->handle(milestone(u"node-a"_s));
    m_generator->handle(milestone(u"node-b"_s));
    ASSERT_EQ(m_prompts.size(), 2) << "the second milestone does not wait for the first";
    answer(1, u"second"_s);
    ASSERT_TRUE(waitForEntries(1));
    answer(0, u"first"_s);
    ASSERT_TRUE(waitForEntries(2));
    EXPECT_EQ(m_store.entries()[0].serverName, u"node-b"_s);
    EXPECT_EQ(m_store.entries()[1].serverName, u"node-a"_s);
}

TEST_F(LabStoryGeneratorTest, AGeneratorGoneBeforeItsAnswerAppendsNothing)
{
    m_generator->handle(milestone(u"node-a"_s));
    m_generator.reset();
    answer(0, u"late"_s);
    QTest::qWait(50);
    EXPECT_TRUE(m_store.entries().isEmpty());
    EXPECT_TRUE(fileEntries().isEmpty());
}

TEST_F(LabStoryGeneratorTest, AStoreGoneAsksNothing)
{
    m_storeGone = true;
    m_generator->handle(milestone(u"node-a"_s));
    EXPECT_TRUE(m_prompts.isEmpty());
}

} // namespace
