#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>

namespace kestrov::test {

// An HTTP server on 127.0.0.1 with one scripted answer for every request, on a thread of its own so
// that a test may wait for a probe on its main thread.
class LoopbackHttpServer {
public:
    struct Answer {
        QByteArray response; // the whole answer, status line and headers included
        std::chrono::milliseconds trickle{0}; // above zero: one byte of it every so often
        bool silent = false; // read the request, answer nothing
        bool endless = false; // after the answer, filler bytes without end, as fast as the client takes them
    };

    explicit LoopbackHttpServer(Answer answer);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    QUrl url(const QString& path) const;
    int requests() const { return m_requests->load(); }
    // The bodies of the requests so far (as their Content-Length gives them), in order of arrival.
    QList<QByteArray> bodies() const
    {
        QMutexLocker lock(&m_bodies->mutex);
        return m_bodies->bodies;
    }
    // The bytes the system took from the stand-in for its clients so far.
    qint64 bytesSent() const { return m_sent->load(); }

    // "HTTP/1.1 <code> X" with a JSON content type, the body's length and the body.
    static QByteArray response(int code, const QByteArray& body = {});

    // A loopback address where nothing listens.
    static QUrl refusingURL();

    struct Bodies {
        QMutex mutex;
        QList<QByteArray> bodies;
    };

private:
    QThread m_thread;
    QObject* m_server = nullptr;
    quint16 m_port = 0;
    std::shared_ptr<std::atomic<int>> m_requests = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<qint64>> m_sent = std::make_shared<std::atomic<qint64>>(0);
    std::shared_ptr<Bodies> m_bodies = std::make_shared<Bodies>();
};

} // namespace kestrov::test
