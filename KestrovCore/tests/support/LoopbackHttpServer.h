#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrov::test {

using StandInHeader = std::pair<QByteArray, QByteArray>;

// One request as the stand-in received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query
    QList<StandInHeader> headers;
    QByteArray body;

    // The first header of that name, compared without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

// A body that never ends, as a server that sends until the client goes away: chunked, unframed (the body runs until
// the connection closes) or under a Content-Length far beyond anything sent.
enum class EndlessBody { none, chunked, unframed, hugeLength };

// What the stand-in answers one request with.
struct StandInReply {
    int status = 200;
    QList<StandInHeader> headers{};
    QByteArray body{};
    double delaySeconds = 0; // before the answer is written
    bool silent = false; // never answer; the connection stays open until the stand-in stops
    double trickleSeconds = 0; // above zero: the answer goes out one byte at a time, this far apart
    // Not none: the status and headers, then a body that never ends, a piece whenever the system took the previous
    // one, until the client closes the connection. `body` is not sent.
    EndlessBody endless = EndlessBody::none;
};

// An HTTP/1.1 server on 127.0.0.1 (plain, or TLS with the tests' self-signed certificate) on a port
// the system picks, running on a thread of its own so that a test may block waiting for a client's
// answer. It records every request and answers through the test's handler, one request per
// connection. It stops with the object.
class LoopbackHttpServer {
public:
    enum class Transport { plain, selfSignedTLS };
    using Handler = std::function<StandInReply(const RecordedRequest&)>;

    explicit LoopbackHttpServer(Transport transport = Transport::plain);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http(s)://127.0.0.1:<port><path>"
    QUrl url(const QString& path = QStringLiteral("/")) const;

    // Called on the stand-in's thread for every request; the default answers 200 with an empty body.
    void setHandler(Handler handler);
    // Answers every request with `reply`.
    void answerAlways(const StandInReply& reply);

    QList<RecordedRequest> requests() const;
    // TCP connections accepted so far (for TLS: handshakes begun), whether or not a request followed.
    int connections() const;
    // Bytes of answers the system took from the stand-in to send, over all connections.
    qint64 bytesSent() const;
    // Connections whose endless body is still being sent.
    int endlessAnswersRunning() const;

    // The tests' self-signed certificate, for a test that makes the clients trust it.
    static QByteArray certificatePEM();

private:
    class Worker;
    friend class Worker;

    StandInReply handle(const RecordedRequest& request);

    mutable QMutex m_mutex;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
    int m_connections = 0;
    qint64 m_bytesSent = 0;
    int m_endlessRunning = 0;
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
    Transport m_transport;
};

} // namespace kestrov::test
