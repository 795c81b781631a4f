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
