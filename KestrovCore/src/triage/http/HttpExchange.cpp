#include "triage/http/HttpExchange.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/TimerInterval.h"
#include "io/HttpResponseReader.h"
#include "triage/thread/TriageThread.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace kestrov {

namespace {

// What the socket holds of the answer before it stops reading from the connection: a peer that sends faster than
// the reader takes, or without end, is held back by the connection itself.
constexpr qint64 socketReadBuffer = qint64(64) << 10;

bool isTLS(const QUrl& url)
{
    return url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0;
}

bool isTokenOrValue(QByteArrayView text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The headers this exchange writes itself, whatever the caller set: one request per connection, its own framing.
bool isOwnHeader(QByteArrayView name)
{
    for (const char* own : {"Host", "Content-Length", "Transfer-Encoding", "Connection"}) {
        if (name.compare(QByteArrayView(own), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QByteArray> requestBytes(const HttpRequest& request)
{
    const QUrl& url = request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (QHostAddress(url.host()).protocol() == QAbstractSocket::IPv6Protocol)
        host = '[' + host + ']';
    const int defaultPort = isTLS(url) ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    if (!isTokenOrValue(request.method) || request.method.contains(' ') || request.method.isEmpty())
        return std::nullopt;

    QByteArray out = request.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : request.headers) {
        if (name.isEmpty() || name.contains(' ') || name.contains(':') || !isTokenOrValue(name)
            || !isTokenOrValue(value))
            return std::nullopt;
        if (!isOwnHeader(name))
            out += name + ": " + value + "\r\n";
    }
    const bool sendsBody
        = !request.body.isEmpty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    if (sendsBody)
        out += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    return out + "Connection: close\r\n\r\n" + request.body;
}

// One exchange over a connection of its own, on the triage thread: the socket's events arrive one after the
// other, and the first that settles the outcome answers; every later one finds it answered.
class HttpJob : public TriageJob {
public:
    HttpJob(HttpRequest request, AnswerOnce<HttpResult> answer)
        : m_request(std::move(request))
        , m_answer(std::move(answer))
        , m_reader(m_request.bodyLimit, m_request.method == "HEAD")
    {
        triageThread().jobs.insert(this);
    }

    void start()
    {
        const QUrl& url = m_request.url;
        const bool tls = isTLS(url);
        if (!url.isValid() || url.host().isEmpty()
            || (!tls && url.scheme().compare(QLatin1StringView("http"), Qt::CaseInsensitive) != 0)) {
            answer(std::unexpected(
                HttpTransportError::network(QStringLiteral("Not an http or https address: ") + url.toDisplayString())));
            return;
        }
        const std::optional<QByteArray> bytes = requestBytes(m_request);
        if (!bytes) {
            answer(std::unexpected(HttpTransportError::network(
                QStringLiteral("The request holds a line break or a blank where none may be."))));
            return;
        }
        m_requestBytes = *bytes;

        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        connect(&m_deadline, &QTimer::timeout, this,
                [this] { answer(std::unexpected(HttpTransportError::timedOut())); });
        m_deadline.start(timerInterval(m_request.timeoutSeconds));

        const quint16 port = static_cast<quint16>(url.port(tls ? 443 : 80));
        if (tls) {
            auto* socket = new QSslSocket(this);
            m_socket = socket;
            connect(socket, &QSslSocket::encrypted, this, [this] { m_socket->write(m_requestBytes); });
            prepareSocket();
            socket->connectToHostEncrypted(url.host(), port);
        } else {
            m_socket = new QTcpSocket(this);
            connect(m_socket, &QTcpSocket::connected, this, [this] { m_socket->write(m_requestBytes); });
            prepareSocket();
            m_socket->connectToHost(url.host(), port);
        }
    }

    void abandon() override { answer(std::unexpected(HttpTransportError::cancelled())); }

private:
    void prepareSocket()
    {
        m_socket->setReadBufferSize(socketReadBuffer);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { readAnswer(false); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { readAnswer(true); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // The peer closing is how an answer without a length ends; anything else ends the exchange.
            if (error == QAbstractSocket::RemoteHostClosedError)
                readAnswer(true);
            else
                answer(std::unexpected(HttpTransportError::network(m_socket->errorString())));
        });
    }

    void readAnswer(bool ended)
    {
        if (m_answer.isAnswered())
            return;
        switch (m_reader.read(*m_socket, ended)) {
        case HttpResponseReader::State::readingHead:
        case HttpResponseReader::State::readingBody:
            return;
        case HttpResponseReader::State::complete:
            answer(response(false));
            return;
        case HttpResponseReader::State::overLimit:
            answer(response(true));
            return;
        case HttpResponseReader::State::malformed:
            answer(std::unexpected(HttpTransportError::notHTTP()));
            return;
        case HttpResponseReader::State::cutShort:
            answer(std::unexpected(HttpTransportError::network(
                QStringLiteral("The server closed the connection before its answer was complete."))));
            return;
        }
    }

    HttpResponse response(bool truncated) const
    {
        HttpResponse out;
        out.status = m_reader.status();
        for (const auto& [name, value] : m_reader.headers())
            out.headers.append({name, value});
        out.body = m_reader.body();
        out.truncated = truncated;
        return out;
    }

    void answer(HttpResult result)
    {
        if (m_answer.isAnswered())
            return;
        m_answer.answer(std::move(result));
        m_deadline.stop();
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->abort();
        }
        triageThread().jobs.remove(this);
        deleteLater();
    }

    const HttpRequest m_request;
    const AnswerOnce<HttpResult> m_answer;
    HttpResponseReader m_reader;
    QByteArray m_requestBytes;
    QTimer m_deadline;
    QPointer<QTcpSocket> m_socket;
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
