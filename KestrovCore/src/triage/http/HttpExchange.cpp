#include "triage/http/HttpExchange.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/TimerInterval.h"
#include "io/HttpAnswerRead.h"
#include "io/HttpRequestBytes.h"
#include "triage/thread/TriageThread.h"

#include <QPointer>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>

namespace kestrov {

namespace {

// What the socket holds of the answer before it stops reading from the connection: a peer that sends faster than
// the answer is read, or without end, is held back by the connection itself.
constexpr qint64 socketReadBuffer = qint64(64) << 10;

// One exchange over a connection of its own, on the triage thread: the socket's events arrive one after the
// other, and the first that settles the outcome answers; every later one finds it answered.
class HttpJob : public TriageJob {
public:
    HttpJob(HttpRequest request, AnswerOnce<HttpResult> answer)
        : m_request(std::move(request))
        , m_answer(std::move(answer))
    {
        triageThread().jobs.insert(this);
    }

    void start()
    {
        const QUrl& url = m_request.url;
        if (!isHttpAddress(url)) {
            answer(std::unexpected(
                HttpTransportError::network(QStringLiteral("Not an http or https address: ") + url.toDisplayString())));
            return;
        }
        const std::optional<QByteArray> bytes
            = httpRequestBytes(m_request.method, url, m_request.headers, m_request.body);
        if (!bytes) {
            answer(std::unexpected(HttpTransportError::network(
                QStringLiteral("The request's method or a header holds a line break or a blank where none may be."))));
            return;
        }
        const bool tls = isHttpsAddress(url);
        m_socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
        m_socket->setReadBufferSize(socketReadBuffer);
        m_read = new HttpAnswerRead(
            *m_socket,
            {m_request.bodyLimit, timerInterval(m_request.timeoutSeconds), std::nullopt, m_request.method == "HEAD"},
            [this](HttpAnswerRead::Ending ending) { ended(ending); });
        m_read->setParent(this);
        const auto send = [this, request = *bytes] { m_socket->write(request); };
        if (tls)
            connect(static_cast<QSslSocket*>(m_socket.data()), &QSslSocket::encrypted, this, send);
        else
            connect(m_socket, &QTcpSocket::connected, this, send);
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { m_read->peerClosed(); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // The peer closing is how an answer without a length ends; anything else ends the exchange.
            if (error == QAbstractSocket::RemoteHostClosedError)
                m_read->peerClosed();
            else
                answer(std::unexpected(HttpTransportError::network(m_socket->errorString())));
        });
        const quint16 port = static_cast<quint16>(url.port(tls ? 443 : 80));
        if (tls)
            static_cast<QSslSocket*>(m_socket.data())->connectToHostEncrypted(url.host(), port);
        else
            m_socket->connectToHost(url.host(), port);
    }

    void abandon() override { answer(std::unexpected(HttpTransportError::cancelled())); }

private:
    void ended(HttpAnswerRead::Ending ending)
    {
        switch (ending) {
        case HttpAnswerRead::Ending::complete:
            return answer(response(false));
        case HttpAnswerRead::Ending::overLimit:
            return answer(response(true));
        case HttpAnswerRead::Ending::malformed:
            return answer(std::unexpected(HttpTransportError::notHTTP()));
        case HttpAnswerRead::Ending::cutShort:
            return answer(std::unexpected(HttpTransportError::network(
                QStringLiteral("The server closed the connection before its answer was complete."))));
        case HttpAnswerRead::Ending::timeUp:
            return answer(std::unexpected(HttpTransportError::timedOut()));
        }
    }

    HttpResponse response(bool truncated) const
    {
        const HttpResponseReader& read = m_read->answer();
        HttpResponse out;
        out.status = read.status();
        for (const auto& [name, value] : read.headers())
            out.headers.append({name, value});
        out.body = read.body();
        out.truncated = truncated;
        return out;
    }

    void answer(HttpResult result)
    {
        if (m_answer.isAnswered())
            return;
        m_answer.answer(std::move(result));
        if (m_read)
            m_read->stop();
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->abort();
        }
        triageThread().jobs.remove(this);
        deleteLater();
    }

    const HttpRequest m_request;
    const AnswerOnce<HttpResult> m_answer;
    QPointer<QTcpSocket> m_socket;
    HttpAnswerRead* m_read = nullptr;
};

} // namespace

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QFuture<HttpResult> sendHttp(const HttpRequest& request)
{
    const AnswerOnce<HttpResult> answer;
    if (!triageThread().post([request, answer] { (new HttpJob(request, answer))->start(); }))
        answer.answer(std::unexpected(HttpTransportError::cancelled()));
    return answer.future();
}

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString utf8TextOrEmpty(const QByteArray& bytes)
{
    return utf8Text(bytes).value_or(QString());
}

} // namespace kestrov
