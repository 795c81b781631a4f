#pragma once

#include "io/HttpAnswerRead.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <utility>

namespace kestrov {

// One HTTP/1.1 exchange of the gateway's clients over a connection of its own, read within its limits (see
// HttpAnswerRead): the socket takes no more of the answer than a small buffer, so a service that sends without end
// is held back by the connection. Redirects are answers, never followed; nothing is kept between calls. Lives on the
// thread that starts it; tells `ended` (the read's ending) or `failed` (the transport's error text) once, and
// nothing after it is destroyed.
class GatewayHttpCall : public QObject {
public:
    struct Request {
        QByteArray method = "GET";
        QUrl url{};
        QList<std::pair<QByteArray, QByteArray>> headers{};
        QByteArray body{};
        // Never through a proxy: the loopback services, whose data stays on this machine.
        bool direct = false;
    };
    using Ended = std::function<void(HttpAnswerRead::Ending)>;
    using Failed = std::function<void(const QString& error)>;

    GatewayHttpCall(
        const Request& request, const HttpAnswerRead::Limits& limits, Ended ended, Failed failed, QObject* parent);
    ~GatewayHttpCall() override;

    // The answer as far as it was read.
    const HttpResponseReader& answer() const { return m_read->answer(); }
    // A streamed call (Limits::streamed) takes its body as it comes; see HttpAnswerRead.
    void setOnReadable(std::function<void()> readable) { m_read->setOnReadable(std::move(readable)); }
    QByteArray takeBody() { return m_read->takeBody(); }
    void readMore() { m_read->readMore(); }
    // The call failed because its connection was closed on this side, not by the peer or the network.
    bool wasClosedHere() const { return m_closedHere; }
    // Ends the call at once, telling nothing: the owner has its outcome.
    void stop();

private:
    void fail(const QString& error);

    QPointer<QTcpSocket> m_socket;
    HttpAnswerRead* m_read = nullptr;
    Failed m_failed;
    bool m_peerClosed = false;
    bool m_closedHere = false;
    bool m_disconnected = false;
};

} // namespace kestrov
