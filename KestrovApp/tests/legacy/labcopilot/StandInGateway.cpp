#include "StandInGateway.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace kestrov::test {

namespace {

constexpr int pieceGapMs = 15;

QByteArray reason(int status)
{
    return status == 200 ? "OK" : "Status";
}

} // namespace

QByteArray StandInGateway::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key == name.toLower())
            return value;
    }
    return {};
}

StandInGateway::StandInGateway()
    : m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &StandInGateway::accept);
}

StandInGateway::~StandInGateway() = default;

QUrl StandInGateway::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server->serverPort()));
}

void StandInGateway::release()
{
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto& send : held)
        send();
}

qsizetype StandInGateway::chatRequests() const
{
    return std::ranges::count_if(m_requests, [](const Request& r) { return r.path.endsWith("/chat/completions"); });
}

QByteArray StandInGateway::contentLine(const QString& content)
{
    const QJsonObject delta{{QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("delta"), delta}};
    const QJsonObject chunk{{QStringLiteral("choices"), QJsonArray{choice}}};
    return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
}

StandInGateway::Stream StandInGateway::streamOf(const QStringList& contents)
{
    Stream stream;
    for (const QString& content : contents)
        stream.pieces.append(contentLine(content));
    stream.pieces.append("data: [DONE]\n\n");
    return stream;
}

void StandInGateway::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void StandInGateway::read(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.first(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    qsizetype length = 0;
    for (const QByteArray& line : lines.sliced(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.first(colon).trimmed().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "content-length")
            length = value.toLongLong();
    }
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.sliced(headEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    m_requests.append(request);
    answer(socket, request);
}

void StandInGateway::answer(QTcpSocket* socket, const Request& request)
{
    if (request.path.endsWith("/models")) {
        socket->write("HTTP/1.1 " + QByteArray::number(m_models.status) + " " + reason(m_models.status)
                      + "\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(m_models.body.size()) + "\r\nConnection: close\r\n\r\n" + m_models.body);
        socket->disconnectFromHost();
        return;
    }
    qsizetype total = 0;
    for (const QByteArray& piece : m_stream.pieces)
        total += piece.size();
    socket->write("HTTP/1.1 " + QByteArray::number(m_stream.status) + " " + reason(m_stream.status)
                  + "\r\nContent-Type: text/event-stream\r\nContent-Length: "
                  + QByteArray::number(m_stream.cut ? total + 1000 : total) + "\r\nConnection: close\r\n\r\n");
    socket->flush();
    QTimer::singleShot(pieceGapMs, this, [this, socket = QPointer<QTcpSocket>(socket), stream = m_stream] {
        sendFrom(socket, stream.pieces, 0, stream.holdBefore, stream.cut);
    });
}

void StandInGateway::sendFrom(
    QPointer<QTcpSocket> socket, QList<QByteArray> pieces, qsizetype next, qsizetype holdBefore, bool cut)
{
    if (!socket)
        return;
    // A hold is taken as soon as the piece before it is out, so a test that saw that piece can release it.
    const auto continueFrom = [this, socket, pieces, holdBefore, cut](qsizetype from) {
        if (from == holdBefore) {
            m_held.append([this, socket, pieces, from, cut] { sendFrom(socket, pieces, from, -1, cut); });
            return;
        }
        QTimer::singleShot(pieceGapMs, this, [this, socket, pieces, from, holdBefore, cut] {
            sendFrom(socket, pieces, from, holdBefore, cut);
        });
    };
    if (next == holdBefore)
        return continueFrom(next);
    if (next == pieces.size()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(pieces[next]);
    socket->flush();
    continueFrom(next + 1);
}

QByteArray modelList(const QStringList& ids)
{
    QJsonArray data;
    for (const QString& id : ids)
        data.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("object"), QStringLiteral("model")}});
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

} // namespace kestrov::test
