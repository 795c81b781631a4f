#include "platform/InMemoryDesktopNotifier.h"

#include "concurrent/ReadyFuture.h"

#include <algorithm>

namespace kestrov {

void InMemoryDesktopNotifier::setCategories(const QList<NotificationCategory>& categories)
{
    m_categories = categories;
}

QFuture<NotificationAuthorization> InMemoryDesktopNotifier::authorizationStatus()
{
    return readyFuture(m_status);
}

QFuture<bool> InMemoryDesktopNotifier::requestAuthorization()
{
    ++m_authorizationRequests;
    m_status = m_grants ? NotificationAuthorization::authorized : NotificationAuthorization::denied;
    return readyFuture(m_grants);
}

QFuture<NotificationAdd> InMemoryDesktopNotifier::add(const NotificationRequest& request)
{
    if (m_addFailure)
        return readyFuture(NotificationAdd(std::unexpected(*m_addFailure)));
    m_added.append(request);
    return readyFuture(NotificationAdd());
}

void InMemoryDesktopNotifier::setAuthorizationStatus(NotificationAuthorization status)
{
    m_status = status;
}

void InMemoryDesktopNotifier::setGrantsAuthorization(bool grants)
{
    m_grants = grants;
}

void InMemoryDesktopNotifier::setAddFailure(std::optional<DesktopNotifierError> failure)
{
    m_addFailure = std::move(failure);
}

bool InMemoryDesktopNotifier::respond(const QString& requestIdentifier, const QString& actionIdentifier)
{
    const auto latest = std::find_if(m_added.crbegin(), m_added.crend(), [&](const NotificationRequest& request) {
        return request.identifier == requestIdentifier;
    });
    if (latest == m_added.crend())
        return false;
    emit responseReceived({actionIdentifier, latest->identifier, latest->categoryIdentifier, latest->userInfo});
    return true;
}

} // namespace kestrov
