#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>

#include <functional>

namespace kestrov {

// Sends a call on a bus and hands its answer (or failure) to a function on the thread of a context
// object, never once that object is gone. The answer is handed on the way the bus's signals are, in the
// order the bus delivered them, so a signal the peer sent after answering (the user's action on a
// notification it has just shown) is never handled before the answer. QDBusPendingCallWatcher keeps no
// such order: an answer that came before the watcher existed reaches it one queued step later, behind
// signals that arrived after it.
class DBusReplyHandler final : public QObject {
    Q_OBJECT

public:
    using Handle = std::function<void(const QDBusPendingCall&)>;

    // A timeout of -1 is the bus's own.
    static void
    send(const QDBusConnection& bus, const QDBusMessage& call, QObject* context, Handle handle, int timeoutMs = -1);

private slots:
    void replied(const QDBusMessage& reply);
    void failed(const QDBusError& error, const QDBusMessage& call);

private:
    DBusReplyHandler(Handle handle, QObject* context);
    void finish(const QDBusMessage& answer);

    Handle m_handle;
};

inline void onDBusReply(const QDBusConnection& bus,
                        const QDBusMessage& call,
                        QObject* context,
                        DBusReplyHandler::Handle handle,
                        int timeoutMs = -1)
{
    DBusReplyHandler::send(bus, call, context, std::move(handle), timeoutMs);
}

} // namespace kestrov
