#include "QtPrinting.h"

#include "stream/LineAccumulator.h"
#include "stream/ReconnectBackoff.h"

#include <gmock/gmock.h>

using namespace kestrov;

namespace {

TEST(LineAccumulator, CutsChunksIntoLines)
{
    const struct {
        const char* name;
        QList<QByteArray> chunks;
        QStringList lines; // from all chunks together
        QByteArray left;
    } cases[] = {
        {"two lines", {"a\nb\n"}, {"a", "b"}, ""},
        {"a line split over two chunks comes once its break arrives", {"{\"a\":", "1}\n"}, {"{\"a\":1}"}, ""},
        {"bytes after the last break wait", {"a\nb"}, {"a"}, "b"},
        {"three breaks give no lines", {"\n\n\n"}, {}, ""},
        {"spaces and tabs alone give no line", {" \t \n"}, {}, ""},
        {"spaces and tabs are trimmed at both ends", {"\t a b \u00a0\n"}, {"a b"}, ""},
        {"a carriage return stays", {"a\r\n"}, {"a\r"}, ""},
        {"a line that is no UTF-8 is dropped, the next one kept", {"\xff\xfe\nok\n"}, {"ok"}, ""},
        {"a character split over chunks decodes whole", {"\xc3", "\xa9\n"}, {"\u00e9"}, ""},
    };
    for (const auto& c : cases) {
        LineAccumulator accumulator;
        QStringList lines;
        for (const QByteArray& chunk : c.chunks)
            lines << accumulator.ingest(chunk);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(accumulator.buffer(), c.left) << c.name;
    }
}

TEST(LineAccumulator, DropsALineOverItsLimitAndReadsOnAfterItsLineFeed)
{
    const struct {
        const char* name;
        QList<QByteArray> chunks;
        QStringList lines;
        QByteArray left;
    } cases[] = {
        {"a line as long as the limit is kept", {"12345678\n"}, {"12345678"}, ""},
        {"a longer one is dropped, the next kept", {"123456789\nok\n"}, {"ok"}, ""},
        {"a long line over several chunks is dropped up to its line feed",
         {"12345", "6789", "abc", "de\nok\n"},
         {"ok"},
         ""},
        {"nothing of a dropped line is held", {"12345", "6789abc"}, {}, ""},
        {"the bytes after a dropped line wait", {"123456789", "0\nab"}, {}, "ab"},
        {"a partial line that grows past the limit is dropped", {"ok\n1234", "56789\n"}, {"ok"}, ""},
    };
    for (const auto& c : cases) {
        LineAccumulator accumulator(8);
        QStringList lines;
        for (const QByteArray& chunk : c.chunks)
            lines << accumulator.ingest(chunk);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(accumulator.buffer(), c.left) << c.name;
    }
}

TEST(LineAccumulator, AnEndlessLineHoldsNoMoreThanTheLimit)
{
    LineAccumulator accumulator;
    const QByteArray chunk(1 << 20, 'x');
    for (int i = 0; i < 64; ++i) {
        EXPECT_TRUE(accumulator.ingest(chunk).isEmpty());
        ASSERT_LE(accumulator.buffer().size(), LineAccumulator::defaultLineLimit) << "after " << i + 1 << " MiB";
    }
    EXPECT_EQ(accumulator.ingest("\n{}\n"), QStringList{"{}"});
}

TEST(LineAccumulator, ClearDropsAPartialLine)
{
    LineAccumulator accumulator;
    accumulator.ingest("{\"sch");
    accumulator.clear();
    EXPECT_EQ(accumulator.ingest("{}\n"), QStringList{"{}"});
}

TEST(ReconnectBackoff, DoublesUpToTheLimitAndStartsOverAfterNews)
{
    ReconnectBackoff backoff(1.0, 30.0);
    QList<double> delays;
    for (int i = 0; i < 8; ++i) {
        delays << backoff.delay();
        backoff.attempted();
    }
    EXPECT_EQ(delays, (QList<double>{1, 2, 4, 8, 16, 30, 30, 30}));
    backoff.reset();
    EXPECT_EQ(backoff.delay(), 1.0);
}

} // namespace
