#pragma once

#include "platform/DesktopNotifier.h"

#include <optional>

namespace kestrov {

// A notification centre held in memory, for tests of what the application posts. It answers at once
// (finished futures), asks no one, and lets a test play the user: choose what asking for permission
// yields, make adding fail, and pick an action on a posted notification.
class InMemoryDesktopNotifier final : public DesktopNotifier {
    Q_OBJECT

public:
    using DesktopNotifier::DesktopNotifier;

    void setCategories(const QList<NotificationCategory>& categories) override;
    QFuture<NotificationAuthorization> authorizationStatus() override;
    // Counts the request; the status becomes authorized or denied as setGrantsAuthorization says.
    QFuture<bool> requestAuthorization() override;
    QFuture<NotificationAdd> add(const NotificationRequest& request) override;

    void setAuthorizationStatus(NotificationAuthorization status);
    void setGrantsAuthorization(bool grants);
    // Every add fails with `failure` while it is set.
    void setAddFailure(std::optional<DesktopNotifierError> failure);

    const QList<NotificationCategory>& categories() const { return m_categories; }
    // The requests added, oldest first.
    const QList<NotificationRequest>& added() const { return m_added; }
    int authorizationRequests() const { return m_authorizationRequests; }

    // The user picks `actionIdentifier` on the latest notification with that request identifier:
    // emits responseReceived with its userInfo. False when no such notification was added.
    bool respond(const QString& requestIdentifier, const QString& actionIdentifier);

private:
    QList<NotificationCategory> m_categories;
    QList<NotificationRequest> m_added;
    NotificationAuthorization m_status = NotificationAuthorization::authorized;
    bool m_grants = true;
    std::optional<DesktopNotifierError> m_addFailure;
    int m_authorizationRequests = 0;
};

} // namespace kestrov
