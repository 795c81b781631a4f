#include "platform/DBusDesktopNotifier.h"

#include "platform/DBusReplyHandler.h"
#include "platform/FreedesktopNotify.h"

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace kestrov {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DBusDesktopNotifier::DBusDesktopNotifier(const QDBusConnection& bus, const QString& appName, QObject* parent)
    : DesktopNotifier(parent)
    , m_bus(bus)
    , m_appName(appName)
{
    // Tied to the service name, QtDBus only passes on signals sent by the name's current owner.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    auto* watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &DBusDesktopNotifier::forgetServer);
}

void DBusDesktopNotifier::setTrayMessageFallback(TrayMessageFallback fallback)
{
    m_tray = std::move(fallback);
}

void DBusDesktopNotifier::setCategories(const QList<NotificationCategory>& categories)
{
    m_categories.clear();
    for (const NotificationCategory& category : categories)
        m_categories.insert(category.identifier, category);
}

// Linux desktops never ask the user: a notification server on the session bus (or, without one, a
// tray that shows messages) means the application is authorised, and none means it is denied. So the
// status is never notDetermined, and asking for permission only looks again.
QFuture<NotificationAuthorization> DBusDesktopNotifier::authorizationStatus()
{
    AnswerOnce<NotificationAuthorization> status;
    withCapabilities([this, status](const std::optional<QStringList>& capabilities) {
        const bool canShow = capabilities || m_tray.canShow();
        status.answer(canShow ? NotificationAuthorization::authorized : NotificationAuthorization::denied);
    });
    return status.future();
}

QFuture<bool> DBusDesktopNotifier::requestAuthorization()
{
    AnswerOnce<bool> granted;
    withCapabilities([this, granted](const std::optional<QStringList>& capabilities) {
        granted.answer(capabilities || m_tray.canShow());
    });
    return granted.future();
}

QFuture<NotificationAdd> DBusDesktopNotifier::add(const NotificationRequest& request)
{
    AnswerOnce<NotificationAdd> added;
    withCapabilities([this, request, added](const std::optional<QStringList>& capabilities) {
        if (capabilities) {
            notify(request, *capabilities, added);
        } else if (m_tray.canShow()) {
            m_tray.showMessage(request.title, FreedesktopNotify::plainBody(request), request.interruptionLevel);
            added.answer(NotificationAdd());
        } else {
            added.answer(NotificationAdd(
                std::unexpected(DesktopNotifierError{DesktopNotifierError::Kind::noNotificationService, {}})));
        }
    });
    return added.future();
}

void DBusDesktopNotifier::withCapabilities(CapabilitiesHandler handler)
{
    if (m_capabilities) {
        handler(m_capabilities);
        return;
    }
    m_capabilityWaiters.append(std::move(handler));
    if (m_capabilityWaiters.size() > 1)
        return; // already asking
    // Asking also starts a server that the bus can activate.
    const QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    onDBusReply(m_bus, call, this, [this](const QDBusPendingReply<QStringList>& reply) {
        answerCapabilities(reply.isValid() ? std::optional(reply.value()) : std::nullopt);
    });
}

void DBusDesktopNotifier::answerCapabilities(const std::optional<QStringList>& capabilities)
{
    m_capabilities = capabilities;
    const QList<CapabilitiesHandler> waiters = std::exchange(m_capabilityWaiters, {});
    for (const CapabilitiesHandler& waiter : waiters)
        waiter(capabilities);
}

void DBusDesktopNotifier::notify(const NotificationRequest& request,
                                 const QStringList& capabilities,
                                 const AnswerOnce<NotificationAdd>& added)
{
    FreedesktopNotify call
        = FreedesktopNotify::make(request, m_categories.value(request.categoryIdentifier).actions, capabilities);
    call.appName = m_appName;
    call.replacesId = m_idByRequest.value(request.identifier, 0);
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    message.setArguments(call.arguments());
    // The id is remembered before any action the server reports after answering is handled.
    onDBusReply(m_bus, message, this, [this, request, added](const QDBusPendingReply<uint>& reply) {
        if (reply.isError()) {
            added.answer(NotificationAdd(std::unexpected(
                DesktopNotifierError{DesktopNotifierError::Kind::serviceFailed, reply.error().message()})));
            return;
        }
        remember(reply.value(), request);
        added.answer(NotificationAdd());
    });
}

void DBusDesktopNotifier::remember(uint id, const NotificationRequest& request)
{
    m_shown.insert(id, {request.identifier, request.categoryIdentifier, request.userInfo});
    m_idByRequest.insert(request.identifier, id);
}

void DBusDesktopNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend())
        return; // another application's notification, or one already closed
    emit responseReceived({actionKey, shown->requestIdentifier, shown->categoryIdentifier, shown->userInfo});
}

void DBusDesktopNotifier::onNotificationClosed(uint id, uint /*reason*/)
{
    forget(id);
}

void DBusDesktopNotifier::forget(uint id)
{
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend())
        return;
    if (m_idByRequest.value(shown->requestIdentifier) == id)
        m_idByRequest.remove(shown->requestIdentifier);
    m_shown.erase(shown);
}

// A new server (or none) knows nothing of the old one's notifications and may offer other capabilities.
void DBusDesktopNotifier::forgetServer()
{
    m_capabilities.reset();
    m_shown.clear();
    m_idByRequest.clear();
}

} // namespace kestrov
