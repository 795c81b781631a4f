#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace kestrov::test {

// A stand-in for the local LLM gateway on 127.0.0.1 (a port the system picks), on the thread that made it, which
// must run its event loop while a client waits. It answers the model list with a fixed reply and a chat request
// with a stream sent piece by piece, a pause after each, so that the client reads them apart; a piece may end in the
// middle of a line or of a character. It keeps every request it took.
class StandInGateway : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
    };

    struct Stream {
        int status = 200;
        QList<QByteArray> pieces;
        bool cut = false; // the connection closes before the length it announced
        qsizetype holdBefore = -1; // waits before this piece until release()
    };

    StandInGateway();
    ~StandInGateway() override;

    // "http://127.0.0.1:<port>/v1".
    QUrl base() const;
    void setModels(const Reply& reply) { m_models = reply; }
    void setStream(const Stream& stream) { m_stream = stream; }
    // Sends the rest of every held stream.
    void release();

    const QList<Request>& requests() const { return m_requests; }
    qsizetype chatRequests() const;

    // A stream line carrying `content` as its delta, line feed included.
    static QByteArray contentLine(const QString& content);
    // Each of `contents` as one piece.
    static Stream streamOf(const QStringList& contents);

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void
    sendFrom(QPointer<QTcpSocket> socket, QList<QByteArray> pieces, qsizetype next, qsizetype holdBefore, bool cut);

    QTcpServer* m_server;
    Reply m_models{200, R"({"data":[]})"};
    Stream m_stream;
    QList<Request> m_requests;
    QList<std::function<void()>> m_held;
};

// A model list of the given ids.
QByteArray modelList(const QStringList& ids);

} // namespace kestrov::test
