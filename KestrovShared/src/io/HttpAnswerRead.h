#pragma once

#include "io/HttpResponseReader.h"

#include <QIODevice>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace kestrov {

// Reads the answer of one HTTP/1.1 exchange off its connection (a QTcpSocket or QSslSocket the owner opened), within
// limits: at most `body` bytes of the body are taken, the whole exchange gets `whole`, however steadily a server
// trickles, and, when set, the connection may not stay silent (nothing sent, nothing received) for `silence`. The
// owner gives its socket a bounded read buffer, so that what is not taken stays with the connection and holds the
// peer back. Made when the connection is opened, on the device's thread; tells `ended` at most once, and nothing
// after the owner stopped it.
class HttpAnswerRead : public QObject {
public:
    enum class Ending {
        complete, // answer() holds the whole answer
        overLimit, // the body goes on past its limit: answer() holds the head and the body's first bytes
        malformed, // not an HTTP/1 answer, or its framing is broken
        cutShort, // the connection closed before the answer was complete
        timeUp, // the whole limit passed, or the connection stayed silent too long
    };
    struct Limits {
        qsizetype body = 0;
        std::chrono::milliseconds whole{};
        std::optional<std::chrono::milliseconds> silence{};
        bool bodyless = false; // the request was a HEAD
        // The body is taken as it comes (takeBody) and `body` bounds what is held at a time: at it, reading waits
        // until the owner took some and asks for more (readMore).
        bool streamed = false;
    };
    using Ended = std::function<void(Ending)>;

    HttpAnswerRead(QIODevice& device, const Limits& limits, Ended ended);

    // The peer closed the connection: what the device still holds is the rest of the answer. The owner calls it
    // when its socket says so (the remote-closed error, or a disconnect), telling a close on its own side apart.
    void peerClosed();
    // No more reading and no more telling: the owner has its outcome.
    void stop();

    // Streamed: told whenever the head arrived or body bytes wait to be taken, while the answer goes on.
    void setOnReadable(std::function<void()> readable) { m_readable = std::move(readable); }
    QByteArray takeBody() { return m_reader.takeBody(); }
    // Streamed: reads on from what the connection holds, once the owner took some of the body.
    void readMore() { readAvailable(m_peerClosed); }

    const HttpResponseReader& answer() const { return m_reader; }

private:
    void readAvailable(bool ended);
    void end(Ending ending);

    QIODevice& m_device;
    HttpResponseReader m_reader;
    Ended m_ended;
    std::function<void()> m_readable;
    QTimer m_deadline;
    QTimer m_silence;
    bool m_stopped = false;
    bool m_peerClosed = false;
};

} // namespace kestrov
