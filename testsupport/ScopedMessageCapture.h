#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>

namespace kestrov::testsupport {

// Collects the messages of qDebug/qInfo/qWarning while it lives (from any thread), instead of
// printing them, so a test can check what was logged. An inner capture takes them until it ends.
class ScopedMessageCapture {
public:
    ScopedMessageCapture()
    {
        m_outer = s_current.exchange(this);
        m_previous = qInstallMessageHandler(&ScopedMessageCapture::handle);
    }
    ~ScopedMessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = m_outer;
    }
    ScopedMessageCapture(const ScopedMessageCapture&) = delete;
    ScopedMessageCapture& operator=(const ScopedMessageCapture&) = delete;

    QStringList messages() const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (ScopedMessageCapture* capture = s_current) {
            QMutexLocker lock(&capture->m_mutex);
            capture->m_messages.append(message);
        }
    }

    static inline std::atomic<ScopedMessageCapture*> s_current = nullptr;
    ScopedMessageCapture* m_outer = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_messages;
};

} // namespace kestrov::testsupport
