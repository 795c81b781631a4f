#include "support/ParserFixtures.h"

#include "parsers/RecorderLineParser.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

QDateTime at(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

QList<std::pair<qint64, QString>> timesAndPhases(const QList<RecorderLogPoint>& points)
{
    QList<std::pair<qint64, QString>> out;
    for (const RecorderLogPoint& p : points)
        out.append({p.t.toMSecsSinceEpoch(), p.phase});
    return out;
}

// CR LF line ends, plain log lines, a line cut off, an array, an ISO time, trailing words, times out of
// order and two points at the same time.
TEST(RecorderLineParser, ReadsTheRecorderLinesOfALog)
{
    const QString text = parserFixture("recorder-lines.ndjson");
    const QList<RecorderLogPoint> points = RecorderLineParser::parse(text);
    EXPECT_EQ(timesAndPhases(points),
              (QList<std::pair<qint64, QString>>{{1'714'651'200'000, u"snapshot"_s},
                                                 {1'714'651'201'000, u"snapshot"_s},
                                                 {1'714'651'202'500, u"forward"_s},
                                                 {1'714'651'203'000, u"backward"_s},
                                                 {1'714'651'203'000, u"snapshot"_s}}));
    ASSERT_EQ(points.size(), 5);
    EXPECT_EQ(points[0].cmdline, u"python3 train.py --config cfg/llama.yaml");
    ASSERT_TRUE(points[1].dcgm);
    EXPECT_EQ(points[1].dcgm->tflopsAchieved, 34.5);
    EXPECT_EQ(points[1].dcgm->reason, u"dataloader wait");
    EXPECT_EQ(points[4].text, u"no phase key: reads as a snapshot");

    // The latest snapshot by time (of two at the same time the later line), not the last line.
    const auto snapshot = RecorderLineParser::latestSnapshot(text);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->t, at(1'714'651'203'000));
    EXPECT_EQ(snapshot->gpuUtil, 97.5);

    // The latest point with an empty stack list is passed over.
    const auto stack = RecorderLineParser::latestStack(text);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->thread, u"MainThread (31337)");
    EXPECT_EQ(stack->frames.size(), 3);
}

TEST(RecorderLineParser, ReadsLinesWithAnyLineEnd)
{
    const QString lf = u"{\"t\": 2}\n{\"t\": 1}\n"_s;
    QString crlf = lf;
    crlf.replace(u"\n"_s, u"\r\n"_s);
    EXPECT_EQ(RecorderLineParser::parse(lf).size(), 2);
    EXPECT_EQ(RecorderLineParser::parse(crlf), RecorderLineParser::parse(lf));
    EXPECT_EQ(RecorderLineParser::parse(u"\t {\"t\": 1} \u2028\n"_s).size(), 1);
    // Cut at LF only: two objects joined by a bare CR are one broken line.
    EXPECT_TRUE(RecorderLineParser::parse(u"{\"t\": 1}\r{\"t\": 2}"_s).isEmpty());
}

TEST(RecorderLineParser, SkipsWhatDoesNotDecode)
{
    const QString text = u"{\"t\": 5, \"phase\": \"snapshot\", \"gpu_util\": \"high\"}\n"
                         u"{\"phase\": \"snapshot\"}\n"
                         u"{\"t\": 6, \"py_spy\": [{\"thread\": \"a\"}]}\n"
                         u"{\"t\": 7, \"text\": \"caf\u00e9 \u2603\"}\n"
                         u"{\"t\": 8,\n"
                         u"\"phase\": \"snapshot\"}\n"
                         u"x {\"t\": 9}\n"
                         u"[{\"t\": 10}]\n"_s;
    const QList<RecorderLogPoint> points = RecorderLineParser::parse(text);
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].text, u"caf\u00e9 \u2603");
    EXPECT_TRUE(RecorderLineParser::parse(u""_s).isEmpty());
    EXPECT_FALSE(RecorderLineParser::latestSnapshot(u""_s));
    EXPECT_FALSE(RecorderLineParser::latestStack(u""_s));
}

TEST(RecorderLineParser, ShortcutsFindNothingWithoutSnapshotsOrStacks)
{
    const QString text = u"{\"t\": 1, \"phase\": \"Snapshot\"}\n{\"t\": 2, \"phase\": \"\", \"py_spy\": []}\n"_s;
    EXPECT_EQ(RecorderLineParser::parse(text).size(), 2);
    EXPECT_FALSE(RecorderLineParser::latestSnapshot(text));
    EXPECT_FALSE(RecorderLineParser::latestStack(text));
}

} // namespace
