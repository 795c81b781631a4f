#include "io/HttpResponseReader.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

using State = HttpResponseReader::State;

// A connection as the reader sees it: bytes arrive at the end and are taken from the front.
class ArrivingBytes : public QIODevice {
public:
    ArrivingBytes() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void arrive(const QByteArray& bytes) { m_bytes += bytes; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        const qint64 count = std::min<qint64>(most, m_bytes.size());
        std::copy_n(m_bytes.constData(), count, data);
        m_bytes.remove(0, count);
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

struct ReaderCase {
    const char* name;
    QByteArray bytes;
    qsizetype bodyLimit;
    bool bodyless;
    State state;
    int status;
    QByteArray body;
};

// Reads the bytes arriving all at once and then one at a time, closing the connection after them: both must give
// the same answer.
class ReadsAResponse : public ::testing::TestWithParam<ReaderCase> { };

TEST_P(ReadsAResponse, WhetherItArrivesWholeOrByteByByte)
{
    const ReaderCase& c = GetParam();
    for (const bool byteByByte : {false, true}) {
        ArrivingBytes device;
        HttpResponseReader reader(c.bodyLimit, c.bodyless);
        if (byteByByte) {
            for (const char byte : c.bytes) {
                device.arrive(QByteArray(1, byte));
                if (!reader.isReading())
                    break;
                reader.read(device, false);
            }
        } else {
            device.arrive(c.bytes);
        }
        reader.read(device, true);
        SCOPED_TRACE(byteByByte ? "byte by byte" : "whole");
        EXPECT_EQ(reader.state(), c.state);
        EXPECT_EQ(reader.status(), c.status);
        EXPECT_EQ(reader.body(), c.body);
    }
}

const QByteArray ok = "HTTP/1.1 200 OK\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table,
    ReadsAResponse,
    ::testing::Values(
        ReaderCase{"Length", ok + "Content-Length: 5\r\n\r\nhello", 100, false, State::complete, 200, "hello"},
        ReaderCase{"LengthAsLongAsTheLimit", ok + "Content-Length: 5\r\n\r\nhello", 5, false, State::complete, 200,
                   "hello"},
        ReaderCase{"LengthOverTheLimit", ok + "Content-Length: 5\r\n\r\nhello", 3, false, State::overLimit, 200, "hel"},
        ReaderCase{"LengthCutShort", ok + "Content-Length: 9\r\n\r\nhello", 100, false, State::cutShort, 200, "hello"},
        ReaderCase{"AgreeingLengths", ok + "Content-Length: 2, 2\r\ncontent-length: 2\r\n\r\nhi", 100, false,
                   State::complete, 200, "hi"},
        ReaderCase{"DisagreeingLengths", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nhi!", 100, false,
                   State::malformed, 200, ""},
        ReaderCase{"SignedLength", ok + "Content-Length: +2\r\n\r\nhi", 100, false, State::malformed, 200, ""},
        ReaderCase{"Chunked",
                   ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;note=x\r\n world\r\n0\r\nX-Sum: 1\r\n\r\n",
                   100, false, State::complete, 200, "hello world"},
        ReaderCase{"ChunkedAsLongAsTheLimit",
                   ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", 11, false,
                   State::complete, 200, "hello world"},
        ReaderCase{"ChunkedOverTheLimitInAChunk",
                   ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", 7, false,
                   State::overLimit, 200, "hello w"},
        ReaderCase{"ChunkedOverTheLimitAtAChunk",
                   ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", 5, false,
                   State::overLimit, 200, "hello"},
        ReaderCase{"ChunkedOutranksALength",
                   ok + "Content-Length: 2\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 100,
                   false, State::complete, 200, "abc"},
        ReaderCase{"BadChunkSize", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", 100, false,
                   State::malformed, 200, ""},
        ReaderCase{"ChunkLongerThanItsSize", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n", 100,
                   false, State::malformed, 200, "he"},
        ReaderCase{"ChunkedCutShort", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", 100, false, State::cutShort,
                   200, "hel"},
        ReaderCase{"UntilClose", ok + "\r\nall of it", 100, false, State::complete, 200, "all of it"},
        ReaderCase{"UntilCloseOverTheLimit", ok + "\r\nall of it", 3, false, State::overLimit, 200, "all"},
        ReaderCase{"UnknownCodingRunsUntilClose", ok + "Transfer-Encoding: gzip\r\n\r\nabc", 100, false,
                   State::complete, 200, "abc"},
        ReaderCase{"InterimAnswersArePassedOver",
                   "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok
                       + "Content-Length: 2\r\n\r\nhi",
                   100, false, State::complete, 200, "hi"},
        ReaderCase{"ClosedAfterAnInterimAnswer", "HTTP/1.1 199 Odd\r\nContent-Length: 2\r\n\r\n", 100, false,
                   State::complete, 199, ""},
        ReaderCase{"NoAnswerAfterAnInterimAnswer", "HTTP/1.1 199 Odd\r\nContent-Length: 2\r\n\r\nhi", 100, false,
                   State::complete, 199, ""},
        ReaderCase{"HeadAnswerHasNoBody", ok + "Content-Length: 5\r\n\r\n", 100, true, State::complete, 200, ""},
        ReaderCase{"NoContentHasNoBody", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", 100, false,
                   State::complete, 204, ""},
        ReaderCase{"BareLineFeeds", "HTTP/1.0 404 Not Found\nContent-Length: 2\n\nno", 100, false, State::complete, 404,
                   "no"},
        ReaderCase{"StatusWithoutReason", "HTTP/1.1 500\r\nContent-Length: 0\r\n\r\n", 100, false, State::complete, 500,
                   ""},
        ReaderCase{"NotHTTP", "SSH-2.0-OpenSSH_9.2\r\n", 100, false, State::malformed, 0, ""},
        ReaderCase{"HTTP2Preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 100, false, State::malformed, 0, ""},
        ReaderCase{"BadStatus", "HTTP/1.1 2000 OK\r\n\r\n", 100, false, State::malformed, 0, ""},
        ReaderCase{"FoldedHeader", ok + "X-A: 1\r\n  more\r\n\r\n", 100, false, State::malformed, 200, ""},
        ReaderCase{"BlankInAName", ok + "X A: 1\r\n\r\n", 100, false, State::malformed, 200, ""},
        ReaderCase{"HeadCutShort", ok + "Content-Len", 100, false, State::cutShort, 200, ""},
        ReaderCase{"Nothing", "", 100, false, State::cutShort, 0, ""}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(HttpResponseReader, KeepsTheHeadersAsReceived)
{
    ArrivingBytes device;
    device.arrive(ok + "Server: stand-in  \r\nX-Kind:moved\r\nx-kind: again\r\nContent-Length: 0\r\n\r\n");
    HttpResponseReader reader(100);
    ASSERT_EQ(reader.read(device, false), State::complete);
    const QList<std::pair<QByteArray, QByteArray>> expected{
        {"Server", "stand-in"}, {"X-Kind", "moved"}, {"x-kind", "again"}, {"Content-Length", "0"}};
    EXPECT_EQ(reader.headers(), expected);
}

// What the reader does not keep it leaves in the connection, where a bounded read buffer holds the peer back.
TEST(HttpResponseReader, TakesNoMoreThanTheLimitOfAnEndlessBody)
{
    QByteArray chunks;
    for (int i = 0; i < 1000; ++i)
        chunks += "400\r\n" + QByteArray(0x400, 'x') + "\r\n";
    for (const QByteArray& head : {ok + "Transfer-Encoding: chunked\r\n\r\n", ok + "\r\n"}) {
        ArrivingBytes device;
        device.arrive(head + chunks);
        HttpResponseReader reader(5000);
        EXPECT_EQ(reader.read(device, false), State::overLimit);
        EXPECT_EQ(reader.body().size(), 5000);
        EXPECT_GE(device.bytesAvailable(), chunks.size() - 5000 - 5 * 10);
    }
}

// Streamed, the limit bounds what is held at a time: at it the reader waits, leaving the rest in the connection, and
// goes on once the owner took what it holds, to the whole body.
TEST(HttpResponseReader, StreamedTheLimitBoundsWhatIsHeldAtATime)
{
    QByteArray chunked;
    QByteArray whole;
    for (int i = 0; i < 50; ++i) {
        const QByteArray data(100 + i, char('a' + i % 26));
        chunked += QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
        whole += data;
    }
    const QByteArray framings[]
        = {ok + "Transfer-Encoding: chunked\r\n\r\n" + chunked + "0\r\n\r\n",
           ok + "Content-Length: " + QByteArray::number(whole.size()) + "\r\n\r\n" + whole, ok + "\r\n" + whole};
    for (const QByteArray& bytes : framings) {
        ArrivingBytes device;
        device.arrive(bytes);
        HttpResponseReader reader(1000);
        reader.streamBody();
        QByteArray taken;
        for (int round = 0; round < 100 && reader.isReading(); ++round) {
            reader.read(device, true);
            EXPECT_LE(reader.body().size(), 1000);
            if (reader.isReading()) {
                EXPECT_GT(device.bytesAvailable(), 0) << "waits only while the connection holds more";
            }
            taken += reader.takeBody();
        }
        EXPECT_EQ(reader.state(), State::complete);
        EXPECT_EQ(taken, whole);
    }
}

TEST(HttpResponseReader, ALongHeadIsMalformedWithoutWaitingForItsEnd)
{
    ArrivingBytes device;
    device.arrive(ok + "X-Long: " + QByteArray(200, 'a'));
    HttpResponseReader reader(100, false, 100);
    EXPECT_EQ(reader.read(device, false), State::malformed);

    ArrivingBytes many;
    HttpResponseReader manyReader(100, false, 100);
    many.arrive(ok);
    for (int i = 0; i < 20; ++i)
        many.arrive("X-" + QByteArray::number(i) + ": 1\r\n");
    EXPECT_EQ(manyReader.read(many, false), State::malformed);
}

} // namespace
