#include "termination/TerminationEligibility.h"

#include "alerts/ProcessLimits.h"
#include "collection/ProcessClassification.h"
#include "text/NumberText.h"
#include "text/TextRules.h"

#include <QStringList>

#include <cmath>

namespace kestrov::TerminationEligibility {

namespace {

using Reason = RemoteProcessTerminationFailureReason;

constexpr double gpuMemoryLimitGB = 1.0;

QString lowerTrimmed(QStringView text)
{
    return TextRules::trimmed(text).toString().toLower();
}

RemoteProcessTerminationEligibility refused(Reason reason, const QString& message)
{
    return {false, reason, std::nullopt, message};
}

QString invalidPIDMessage(qint64 pid)
{
    return QStringLiteral("Refusing to signal pid %1. Only user workload PIDs greater than 1 are eligible.")
        .arg(QString::number(pid));
}

// The requester as the process table knows them: the login the connection uses, once a requester
// name is given.
std::optional<QString> requesterOnServer(const ServerConfig& server, const std::optional<QString>& requesterUsername)
{
    if (!normalizedUsername(requesterUsername))
        return std::nullopt;
    return server.loginName();
}

} // namespace

const QSet<QString>& protectedExecutables()
{
    static const QSet<QString> names{
        QStringLiteral("agetty"),
        QStringLiteral("containerd"),
        QStringLiteral("cron"),
        QStringLiteral("crond"),
        QStringLiteral("dbus-daemon"),
        QStringLiteral("dockerd"),
        QStringLiteral("init"),
        QStringLiteral("journald"),
        QStringLiteral("kthreadd"),
        QStringLiteral("launchd"),
        QStringLiteral("rsyslogd"),
        QStringLiteral("sshd"),
        QStringLiteral("systemd"),
        QStringLiteral("systemd-journal"),
        QStringLiteral("systemd-logind"),
        QStringLiteral("systemd-network"),
        QStringLiteral("systemd-resolve"),
        QStringLiteral("systemd-udevd"),
    };
    return names;
}

std::optional<QString> normalizedUsername(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    QString normalized = lowerTrimmed(*name);
    if (normalized.isEmpty())
        return std::nullopt;
    return normalized;
}

bool isProcessOwnerAuthorized(const ProcessStat& process, const std::optional<QString>& requesterUsername)
{
    const std::optional<QString> requester = normalizedUsername(requesterUsername);
    return requester && lowerTrimmed(process.owner) == *requester;
}

bool isProtectedSystemProcess(const ProcessStat& process)
{
    if (process.pid < 2 || process.parentPID == 0 || process.kind == ProcessKind::system)
        return true;
    const QStringView command = TextRules::trimmed(process.command);
    if (command.startsWith(u'[') && command.endsWith(u']'))
        return true;
    return protectedExecutables().contains(process.executable.toLower());
}

std::optional<QString> resourcePressureSummary(const ProcessStat& process, const ServerConfig& server)
{
    QStringList parts;
    if (ProcessLimits::isOverCPULimit(process, server)) {
        const double cpuLimit = ProcessLimits::cpuLimit(server);
        // std::round takes halves away from zero; 'f' with no decimals then writes the whole number.
        parts << QStringLiteral("CPU %1% >= %2%")
                     .arg(QString::number(std::round(process.cpuPercent), 'f', 0),
                          QString::number(std::round(cpuLimit), 'f', 0));
    }
    if (ProcessLimits::isOverMemoryLimit(process, server)) {
        parts << QStringLiteral("RAM %1 GB >= %2 GB")
                     .arg(fixedDecimalText(process.residentMemoryGB(), 1),
                          fixedDecimalText(ProcessLimits::memoryLimitGB(server), 1));
    }
    if (const std::optional<double> gpu = process.gpuMemoryGB(); gpu && *gpu >= gpuMemoryLimitGB)
        parts << QStringLiteral("GPU %1 GB >= %2 GB")
                     .arg(fixedDecimalText(*gpu, 1), fixedDecimalText(gpuMemoryLimitGB, 1));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

QString telemetryHelperMessage(qint64 pid)
{
    return QStringLiteral("Refusing to signal pid %1 because it appears to be ORIV Danth telemetry collection.")
        .arg(QString::number(pid));
}

RemoteProcessTerminationEligibility terminationEligibility(const ProcessStat& process,
                                                           const ServerConfig& server,
                                                           bool requesterIsAdmin,
                                                           const std::optional<QString>& requesterUsername)
{
    const QString pid = QString::number(process.pid);
    if (requesterIsAdmin) {
        if (process.pid < 2)
            return refused(Reason::invalidPID, invalidPIDMessage(process.pid));
        return {true, std::nullopt, std::nullopt,
                QStringLiteral("Eligible: superuser may signal pid %1 owned by %2.").arg(pid, process.owner)};
    }

    const std::optional<QString> requester = requesterOnServer(server, requesterUsername);
    if (!isProcessOwnerAuthorized(process, requester)) {
        return refused(
            Reason::notProcessOwner,
            QStringLiteral("Refusing to signal pid %1 because it is owned by %2, not %3.")
                .arg(pid, process.owner, normalizedUsername(requester).value_or(QStringLiteral("the current user"))));
    }
    if (process.pid < 2)
        return refused(Reason::invalidPID, invalidPIDMessage(process.pid));
    if (ProcessClassification::isTelemetryHelperProcess(process)) {
        return refused(Reason::telemetryHelper, telemetryHelperMessage(process.pid));
    }
    if (isProtectedSystemProcess(process)) {
        return refused(
            Reason::protectedSystemProcess,
            QStringLiteral("Refusing to signal pid %1 because it is classified as a protected system process.")
                .arg(pid));
    }
    if (ProcessLimits::isZombie(process)) {
        return refused(
            Reason::zombieProcess,
            QStringLiteral("Refusing to signal zombie pid %1. Terminate or restart its parent process instead.")
                .arg(pid));
    }
    const std::optional<QString> pressure = resourcePressureSummary(process, server);
    if (!pressure) {
        return refused(Reason::noResourcePressure,
                       QStringLiteral("Refusing to signal pid %1 because it is below the configured CPU, RAM, and GPU "
                                      "pressure thresholds.")
                           .arg(pid));
    }
    return {true, std::nullopt, pressure, QStringLiteral("Eligible for process termination: %1.").arg(*pressure)};
}

} // namespace kestrov::TerminationEligibility
