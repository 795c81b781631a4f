#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace kestrov::test {

// Keeps every Qt message written while it lives, from any thread, in place of printing it; the
// message handler before it comes back afterwards. One at a time.
class CapturedMessages {
public:
    struct Message {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    CapturedMessages()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&handle);
    }
    ~CapturedMessages()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    // The messages of one category ("kestrov.threads"), or all of them.
    QList<Message> messages(const QByteArray& category = {}) const
    {
        const QMutexLocker lock(&m_mutex);
        QList<Message> found;
        for (const Message& message : m_messages) {
            if (category.isEmpty() || message.category == category)
                found << message;
        }
        return found;
    }

private:
    static CapturedMessages*& current()
    {
        static CapturedMessages* instance = nullptr;
        return instance;
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        CapturedMessages* self = current();
        if (!self)
            return;
        const QMutexLocker lock(&self->m_mutex);
        self->m_messages.append({type, QByteArray(context.category), text});
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<Message> m_messages;
};

} // namespace kestrov::test
