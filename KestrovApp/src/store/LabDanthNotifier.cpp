#include "store/LabDanthNotifier.h"

#include "store/LabDanthNotificationCategories.h"
#include "text/TextRules.h"

namespace kestrov {

namespace {

bool isActivityCategory(const QString& category)
{
    return category == u"training_activity" || category == u"notebook_activity" || category == u"scheduler_activity";
}

bool isProcessCategory(const QString& category)
{
    return category == u"process_anomaly" || category == u"process" || category == u"zombie_process";
}

QString normalizedUser(const QString& name)
{
    return TextRules::trimmed(name).toString().toLower();
}

// Line feeds and tabs become spaces, the ends are trimmed, and a text of more than `limit`
// characters keeps limit - 3 of them and "...".
QString cleaned(const QString& text, qsizetype limit)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QStringView trimmed = TextRules::trimmed(flat);
    if (TextRules::charactersEnd(trimmed, limit) == trimmed.size())
        return trimmed.toString();
    return trimmed.first(TextRules::charactersEnd(trimmed, limit - 3)).toString() + QStringLiteral("...");
}

} // namespace

LabDanthNotifier::LabDanthNotifier(DesktopNotifier& notifier, Clock clock, QObject* parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_permission(notifier)
    , m_clock(std::move(clock))
{
}

void LabDanthNotifier::publish(const QList<LabEvent>& events,
                               ViewerRole viewerRole,
                               const QString& username,
                               const UserNotificationRules& rules)
{
    const QString me = normalizedUser(username);
    // Up to eight new events per refresh. Events already delivered do not take places, or the first
    // eight of a long-lived list would hold back the rest for as long as they stay; the ones left over
    // are not remembered, so a later refresh delivers them while they are still recent.
    qsizetype delivered = 0;
    for (const LabEvent& event : candidates(events, viewerRole, username, rules)) {
        if (delivered == maxPerPublish)
            break;
        if (!remember(event, viewerRole, me))
            continue;
        ++delivered;
        // An event denied or dropped stays remembered and is not offered again; a failed add is not
        // retried.
        m_permission.deliverWhenAllowed(this, [this, event](bool) { m_notifier.add(request(event)); });
    }
}

QList<LabEvent> LabDanthNotifier::candidates(const QList<LabEvent>& events,
                                             ViewerRole viewerRole,
                                             const QString& username,
                                             const UserNotificationRules& rules) const
{
    const QString me = normalizedUser(username);
    const QDateTime now = m_clock();
    QList<LabEvent> out;
    for (const LabEvent& event : events) {
        if (qAbs(now.msecsTo(event.timestamp)) > windowSeconds * 1000)
            continue;
        if (!rules.allows(event))
            continue;
        if (viewerRole == ViewerRole::user) {
            const QString owner = event.username ? normalizedUser(*event.username) : QString();
            if (owner.isEmpty() || owner != me)
                continue;
        }
        if (event.severity == AlertSeverity::info && !isActivityCategory(event.category))
            continue;
        out.append(event);
    }
    return out;
}

bool LabDanthNotifier::remember(const LabEvent& event, ViewerRole viewerRole, const QString& username)
{
    const QString key = viewerRole == ViewerRole::admin ? QStringLiteral("admin:") + event.id
                                                        : QStringLiteral("user:") + username + u':' + event.id;
    if (m_deliveredEventIDs.contains(key))
        return false;
    m_deliveredEventIDs.insert(key);
    m_deliveredEventOrder.append(key);
    while (m_deliveredEventOrder.size() > rememberedKeyLimit)
        m_deliveredEventIDs.remove(m_deliveredEventOrder.takeFirst());
    return true;
}

NotificationRequest LabDanthNotifier::request(const LabEvent& event)
{
    NotificationRequest request;
    request.identifier = QStringLiteral("kestrov.") + event.id;
    request.title = nativeNotificationTitle(event);
    request.subtitle = nativeNotificationSubtitle(event);
    request.body = nativeNotificationBody(event);
    request.sound = NotificationSound::defaultSound;
    request.categoryIdentifier = nativeNotificationCategoryIdentifier(event);
    request.threadIdentifier = QStringLiteral("kestrov.lab-danth.") + event.serverName + u'.' + event.category;
    request.summaryArgument = nativeNotificationSummaryArgument(event);
    request.summaryArgumentCount = 1;
    request.targetContentIdentifier = QStringLiteral("kestrov.lab-danth.") + event.id;
    request.interruptionLevel = event.severity == AlertSeverity::critical ? NotificationInterruptionLevel::timeSensitive
                                                                          : NotificationInterruptionLevel::active;
    request.userInfo = {
        {QStringLiteral("eventID"), event.id},
        {QStringLiteral("serverName"), event.serverName},
        {QStringLiteral("category"), event.category},
    };
    if (event.processPID)
        request.userInfo.insert(QStringLiteral("processPID"), *event.processPID);
    return request;
}

QString LabDanthNotifier::nativeNotificationTitle(const LabEvent& event)
{
    const QString& category = event.category;
    QString before;
    if (category == u"training_activity")
        before = QStringLiteral("Training detected on ");
    else if (category == u"notebook_activity")
        before = QStringLiteral("Notebook activity on ");
    else if (category == u"scheduler_activity")
        before = QStringLiteral("Scheduler activity on ");
    else if (category == u"process_anomaly" || category == u"process")
        before = title(event.severity) + QStringLiteral(" resource pressure on ");
    else if (category == u"zombie_process")
        before = QStringLiteral("Zombie process on ");
    else if (category == u"collection")
        before = QStringLiteral("Telemetry collection issue on ");
    else
        before = event.title + QStringLiteral(" on ");
    return before + event.serverName;
}

QString LabDanthNotifier::nativeNotificationSubtitle(const LabEvent& event)
{
    QStringList parts{title(event.severity)};
    if (event.username)
        parts.append(*event.username);
    if (event.processPID)
        parts.append(QStringLiteral("PID ") + QString::number(*event.processPID));
    return parts.join(QStringLiteral(" - "));
}

QString LabDanthNotifier::nativeNotificationBody(const LabEvent& event)
{
    const QString message = cleaned(event.message, 130);
    const QString command = event.command ? cleaned(*event.command, 96) : QString();
    if (command.isEmpty())
        return message;
    QString label = QStringLiteral(" Command: ");
    if (event.category == u"training_activity")
        label = QStringLiteral(" Live command: ");
    else if (isProcessCategory(event.category))
        label = QStringLiteral(" Inspect: ");
    return message + label + command;
}

QString LabDanthNotifier::nativeNotificationCategoryIdentifier(const LabEvent& event)
{
    if (isActivityCategory(event.category))
        return LabDanthNotificationCategories::training();
    if (isProcessCategory(event.category))
        return LabDanthNotificationCategories::process();
    return LabDanthNotificationCategories::general();
}

QString LabDanthNotifier::nativeNotificationSummaryArgument(const LabEvent& event)
{
    if (const auto user = TextRules::trimmedOrAbsent(event.username))
        return *user;
    return event.serverName;
}

} // namespace kestrov
