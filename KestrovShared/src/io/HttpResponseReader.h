#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <optional>
#include <utility>

namespace kestrov {

// Reads one HTTP/1.1 response off a connection as its bytes arrive. It takes from the device only what it keeps:
// the status line and headers (at most `headLimit` bytes), then the body up to `bodyLimit` bytes. Bytes it does not
// take stay in the device, so a connection whose read buffer is bounded holds a peer that sends without end back
// at that buffer instead of letting memory grow. The body may come with a Content-Length, chunked, or until the
// peer closes. Interim 1xx answers are passed over, unless what follows one is no other answer (the peer closes,
// or sends something else), which makes the interim answer the answer, without a body.
class HttpResponseReader {
public:
    enum class State {
        readingHead,
        readingBody,
        complete, // the whole body is read
        overLimit, // the body goes on past `bodyLimit`: body() holds its first `bodyLimit` bytes
        malformed, // not an HTTP/1 response, or its framing is broken
        cutShort, // the connection ended before the response did
    };

    static constexpr qsizetype defaultHeadLimit = qsizetype(64) << 10;

    // `bodyless`: the request was a HEAD, whose answer has headers only.
    explicit HttpResponseReader(qsizetype bodyLimit, bool bodyless = false, qsizetype headLimit = defaultHeadLimit);

    // Takes what it can use of what the device holds. `ended`: the peer closed the connection, so what the device
    // holds now is all there will be. Call again on every arrival; once the state is no longer reading it stays.
    State read(QIODevice& device, bool ended);

    // From now on a body at its limit waits for the owner to take it (takeBody) instead of being over the limit: the
    // limit bounds what is held at a time, and read() goes on from the device once some was taken.
    void streamBody() { m_streamed = true; }
    // The body read so far and not yet taken, leaving none.
    QByteArray takeBody();

    State state() const { return m_state; }
    bool isReading() const { return m_state == State::readingHead || m_state == State::readingBody; }
    int status() const { return m_status; }
    const QList<std::pair<QByteArray, QByteArray>>& headers() const { return m_headers; }
    const QByteArray& body() const { return m_body; }

private:
    enum class Framing { none, length, chunked, untilClose };
    enum class ChunkPart { size, data, dataEnd, trailer };

    // Each returns whether it moved on, so that read() keeps going while there is something to take.
    bool readHeadLine(QIODevice& device, bool ended);
    bool readBodyPart(QIODevice& device, bool ended);
    bool readChunkedPart(QIODevice& device, bool ended);
    bool takeBody(QIODevice& device, qint64 most);
    // Takes what is left of a part whose size was given (the Content-Length, or a chunk's); an end before all of it
    // came cuts the answer short.
    bool takeCounted(QIODevice& device, bool ended);
    bool startBody();
    // The body is at its limit and more follows: over it, or, streamed, waiting (false: nothing moved).
    bool atLimit();
    // A line of at most `limit` bytes without its line end; none while it has not all arrived. Sets malformed
    // when it is longer.
    std::optional<QByteArray> takeLine(QIODevice& device, qsizetype limit, bool ended);

    const qsizetype m_bodyLimit;
    const bool m_bodyless;
    const qsizetype m_headLimit;
    bool m_streamed = false;
    State m_state = State::readingHead;
    qsizetype m_headBytes = 0;
    bool m_statusRead = false;
    int m_status = 0;
    int m_interimStatus = 0; // of the last interim answer passed over
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    Framing m_framing = Framing::none;
    qint64 m_left = 0; // of the Content-Length, or of the current chunk
    ChunkPart m_chunkPart = ChunkPart::size;
};

} // namespace kestrov
