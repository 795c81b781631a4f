#include "alerts/CollectorLabEvents.h"

#include "alerts/ProcessLimits.h"
#include "json/UUIDText.h"
#include "model/StableID.h"
#include "text/NumberText.h"

#include <initializer_list>

namespace kestrov::CollectorLabEvents {

namespace {

using L = QLatin1StringView;

QString eventID(const QUuid& id)
{
    return QStringLiteral("lab-event:") + id.toString(QUuid::WithoutBraces).toLower();
}

bool containsAny(const QString& text, std::initializer_list<L> words)
{
    for (const L word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

bool isFlagged(const ProcessStat& process, const ServerConfig& server)
{
    return ProcessLimits::isZombie(process) || ProcessLimits::isOverCPULimit(process, server)
        || ProcessLimits::isOverMemoryLimit(process, server);
}

AlertSeverity processSeverity(const ProcessStat& process, const ServerConfig& server)
{
    const bool critical = process.cpuPercent >= ProcessLimits::criticalCPUFactor * ProcessLimits::cpuLimit(server)
        || process.residentMemoryGB() >= ProcessLimits::criticalMemoryFactor * ProcessLimits::memoryLimitGB(server);
    return critical ? AlertSeverity::critical : AlertSeverity::warning;
}

LabEvent alertEvent(const KestrovAlert& alert, const ServerConfig& server)
{
    return LabEvent{eventID(alert.id), alert.timestamp, alert.severity, labEventCategory(alert),
                    alert.title,       alert.message,   server.name,    std::nullopt,
                    std::nullopt,      std::nullopt};
}

LabEvent processEvent(const ProcessStat& process, const ServerConfig& server, const QDateTime& now)
{
    // The server id is written in upper case, as in every other key of the collector.
    const QString key = QStringLiteral("lab-event:") + uuidText(server.id) + QStringLiteral(":process:")
        + process.executable + u':' + QString::number(process.pid) + u':' + process.command;
    return LabEvent{eventID(StableID::uuid(key)),
                    now,
                    processSeverity(process, server),
                    QStringLiteral("process"),
                    labEventTitle(process, server),
                    labEventMessage(process, server),
                    server.name,
                    process.owner,
                    process.pid,
                    process.command};
}

} // namespace

QList<LabEvent> makeLabEvents(const ServerConfig& server,
                              const QList<KestrovAlert>& alerts,
                              const QList<ProcessStat>& processes,
                              const QDateTime& now)
{
    QList<LabEvent> events;
    for (const KestrovAlert& alert : alerts)
        events << alertEvent(alert, server);
    if (!server.processAnomalyAlertsEnabled)
        return events;
    for (const ProcessStat& process : processes) {
        if (isFlagged(process, server))
            events << processEvent(process, server, now);
    }
    return events;
}

QString labEventCategory(const KestrovAlert& alert)
{
    const QString title = alert.title.toLower();
    if (containsAny(title, {L("process"), L("table"), L("zombie")}))
        return QStringLiteral("process");
    if (containsAny(title, {L("gpu"), L("vram")}))
        return QStringLiteral("gpu");
    if (containsAny(title, {L("ssh"), L("collection")}))
        return QStringLiteral("collection");
    if (title.contains(L("log")))
        return QStringLiteral("training");
    return QStringLiteral("alert");
}

QString labEventTitle(const ProcessStat& process, const ServerConfig& server)
{
    if (ProcessLimits::isZombie(process))
        return QStringLiteral("Zombie process detected");
    if (ProcessLimits::isOverCPULimit(process, server))
        return QStringLiteral("Process CPU runaway");
    return QStringLiteral("Process memory runaway");
}

QString labEventMessage(const ProcessStat& process, const ServerConfig& server)
{
    const QString pid = QString::number(process.pid);
    if (ProcessLimits::isZombie(process)) {
        return process.owner + QStringLiteral(" has zombie process pid ") + pid + QStringLiteral(" (")
            + process.executable + QStringLiteral(") on ") + server.name + u'.';
    }
    const QString prefix = process.owner + QStringLiteral(" pid ") + pid + QStringLiteral(" is using ");
    if (ProcessLimits::isOverCPULimit(process, server)) {
        return prefix + wholeNumberText(process.cpuPercent) + QStringLiteral("% CPU on ") + server.name + u'.';
    }
    return prefix + fixedDecimalText(process.residentMemoryGB(), 1) + QStringLiteral(" GB RAM on ") + server.name
        + u'.';
}

} // namespace kestrov::CollectorLabEvents
