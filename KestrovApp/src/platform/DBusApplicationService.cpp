#include "platform/DBusApplicationService.h"

#include "concurrent/AnswerOnce.h"
#include "log/Log.h"
#include "platform/DBusReplyHandler.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingReply>

#include <unistd.h>

namespace kestrov {

namespace {

const LogComponent log(logPlatform, "ApplicationService");

const QString interfaceName = QStringLiteral("org.freedesktop.Application");

// RequestName's flag and answer as the bus daemon defines them: fail rather than queue; became the owner.
constexpr uint doNotQueue = 4;
constexpr uint primaryOwner = 1;

// A first instance that takes longer than this to answer is taken as hung.
constexpr int forwardTimeoutMs = 10000;

QDBusMessage busDaemonCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return call;
}

} // namespace

DBusApplicationService::DBusApplicationService(const QDBusConnection& bus,
                                               const QString& applicationID,
                                               QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_applicationID(applicationID)
{
}

DBusApplicationService::~DBusApplicationService()
{
    if (!m_serving)
        return;
    m_bus.unregisterObject(objectPath());
    m_bus.unregisterService(m_applicationID);
}

QString DBusApplicationService::objectPath() const
{
    // The interface's rule: the id with its dots as slashes (dashes, which a path cannot hold, as underscores).
    return u'/' + QString(m_applicationID).replace(u'.', u'/').replace(u'-', u'_');
}

QFuture<ApplicationRole> DBusApplicationService::claim()
{
    AnswerOnce<ApplicationRole> role;
    if (!m_bus.isConnected()) {
        log.warning() << "no session bus: this start does not hand over to a running one, nor a later one to it";
        role.answer(ApplicationRole::alone);
        return role.future();
    }
    // Served before the name is owned, so that no call arrives at a name without its object.
    if (!m_bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots)) {
        log.warning() << "the application object could not be served:" << m_bus.lastError().message();
        role.answer(ApplicationRole::alone);
        return role.future();
    }
    const QDBusMessage request = busDaemonCall(QStringLiteral("RequestName"), {m_applicationID, doNotQueue});
    onDBusReply(m_bus, request, this, [this, role](const QDBusPendingReply<uint>& reply) {
        if (reply.isValid() && reply.value() == primaryOwner) {
            m_serving = true;
            role.answer(ApplicationRole::primary);
            return;
        }
        m_bus.unregisterObject(objectPath());
        if (!reply.isValid())
            log.warning() << "the bus refused the program's name:" << reply.error().message();
        role.answer(reply.isValid() ? ApplicationRole::secondary : ApplicationRole::alone);
    });
    return role.future();
}

QFuture<std::expected<void, QString>> DBusApplicationService::forward(const QStringList& uris)
{
    const bool open = !uris.isEmpty();
    QDBusMessage call = QDBusMessage::createMethodCall(m_applicationID, objectPath(), interfaceName,
                                                       open ? QStringLiteral("Open") : QStringLiteral("Activate"));
    call.setArguments(open ? QVariantList{uris, QVariantMap()} : QVariantList{QVariantMap()});
    AnswerOnce<std::expected<void, QString>> answered;
    const auto handle = [answered](const QDBusPendingCall& reply) {
        if (reply.isError())
            answered.answer(std::unexpected(reply.error().message()));
        else
            answered.answer(std::expected<void, QString>());
    };
    onDBusReply(m_bus, call, this, handle, forwardTimeoutMs);
    return answered.future();
}

void DBusApplicationService::Activate(const QVariantMap&)
{
    answerSameUser([this] { emit activateRequested(); });
}

void DBusApplicationService::Open(const QStringList& uris, const QVariantMap&)
{
    answerSameUser([this, uris] { emit openRequested(uris); });
}

template <typename Act>
void DBusApplicationService::answerSameUser(Act act)
{
    setDelayedReply(true);
    const QDBusMessage call = message();
    const QDBusMessage whoIs = busDaemonCall(QStringLiteral("GetConnectionUnixUser"), {call.service()});
    onDBusReply(m_bus, whoIs, this, [this, call, act](const QDBusPendingReply<uint>& uid) {
        if (!uid.isValid() || uid.value() != ::getuid()) {
            log.warning() << "refused a call from another user's program:" << call.service();
            m_bus.send(call.createErrorReply(QDBusError::AccessDenied,
                                             QStringLiteral("only the user running the program may call it")));
            return;
        }
        m_bus.send(call.createReply());
        act();
    });
}

} // namespace kestrov
