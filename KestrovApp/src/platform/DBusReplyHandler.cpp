#include "platform/DBusReplyHandler.h"

namespace kestrov {

void DBusReplyHandler::send(
    const QDBusConnection& bus, const QDBusMessage& call, QObject* context, Handle handle, int timeoutMs)
{
    auto* handler = new DBusReplyHandler(std::move(handle), context);
    if (bus.callWithCallback(call, handler, SLOT(replied(QDBusMessage)), SLOT(failed(QDBusError, QDBusMessage)),
                             timeoutMs))
        return;
    // Not sent: no bus. Answered later all the same, as every other failure is.
    QMetaObject::invokeMethod(
        handler,
        [handler, call] {
            handler->failed(QDBusError(QDBusError::Disconnected, QStringLiteral("Not connected to D-Bus server")),
                            call);
        },
        Qt::QueuedConnection);
}

DBusReplyHandler::DBusReplyHandler(Handle handle, QObject* context)
    : QObject(context)
    , m_handle(std::move(handle))
{
}

void DBusReplyHandler::replied(const QDBusMessage& reply)
{
    finish(reply);
}

void DBusReplyHandler::failed(const QDBusError& error, const QDBusMessage& call)
{
    finish(call.createErrorReply(error));
}

void DBusReplyHandler::finish(const QDBusMessage& answer)
{
    deleteLater();
    m_handle(QDBusPendingCall::fromCompletedCall(answer));
}

} // namespace kestrov
