#pragma once

#include "concurrent/AnswerOnce.h"
#include "platform/DesktopNotifier.h"
#include "platform/TrayMessageFallback.h"

#include <QDBusConnection>
#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrov {

// Desktop notifications through the notification server of the session bus
// (org.freedesktop.Notifications). The server knows nothing of categories or userInfo, so this keeps
// them: each category's actions go with every Notify call, and the userInfo of every notification on
// screen is kept under the id the server gave it until the server reports it closed, to be handed
// back when the user picks an action.
class DBusDesktopNotifier final : public DesktopNotifier {
    Q_OBJECT

public:
    // `appName` is the name servers show with each notification.
    DBusDesktopNotifier(const QDBusConnection& bus, const QString& appName, QObject* parent = nullptr);

    // Used when no notification server answers on the bus.
    void setTrayMessageFallback(TrayMessageFallback fallback);

    void setCategories(const QList<NotificationCategory>& categories) override;
    QFuture<NotificationAuthorization> authorizationStatus() override;
    QFuture<bool> requestAuthorization() override;
    QFuture<NotificationAdd> add(const NotificationRequest& request) override;

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    using CapabilitiesHandler = std::function<void(const std::optional<QStringList>&)>;

    struct Shown {
        QString requestIdentifier;
        QString categoryIdentifier;
        QVariantMap userInfo;
    };

    // The server's capabilities, or none when no server answers; asked once per server.
    void withCapabilities(CapabilitiesHandler handler);
    void answerCapabilities(const std::optional<QStringList>& capabilities);
    void notify(const NotificationRequest& request,
                const QStringList& capabilities,
                const AnswerOnce<NotificationAdd>& added);
    void remember(uint id, const NotificationRequest& request);
    void forget(uint id);
    void forgetServer();

    QDBusConnection m_bus;
    QString m_appName;
    TrayMessageFallback m_tray;
    QHash<QString, NotificationCategory> m_categories;
    std::optional<QStringList> m_capabilities;
    QList<CapabilitiesHandler> m_capabilityWaiters;
    QHash<uint, Shown> m_shown;
    QHash<QString, uint> m_idByRequest;
};

} // namespace kestrov
