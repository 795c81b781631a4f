#include "shell/popover/AdvisorRecommendation.h"

#include "insight/FleetGPU.h"
#include "json/UUIDText.h"
#include "store/PopoverLists.h"
#include "text/CodePointOrder.h"
#include "text/NumberText.h"

#include <QHash>

#include <algorithm>

namespace kestrov {

using Priority = AdvisorRecommendationPriority;

namespace {

constexpr qsizetype consideredAlerts = 2;
constexpr qsizetype consideredStudents = 4;
constexpr qsizetype shownRecommendations = 6;

void addAlerts(const AppSnapshot& snapshot, QList<AdvisorRecommendation>& out)
{
    for (const KestrovAlert& alert : PopoverLists::visibleAlerts(snapshot.alerts).mid(0, consideredAlerts)) {
        if (alert.severity == AlertSeverity::info)
            continue;
        out.append(
            {QStringLiteral("alert-") + uuidText(alert.id),
             alert.severity == AlertSeverity::critical ? Priority::high : Priority::medium, alert.title, alert.message,
             alert.runName
                 ? QStringLiteral("Inspect ") + *alert.runName + QStringLiteral(" before the next user check-in.")
                 : QStringLiteral("Review the affected server.")});
    }
}

void addIdleGPUs(const AppSnapshot& snapshot, QList<AdvisorRecommendation>& out)
{
    const qint64 idle = std::ranges::count_if(allGPUs(snapshot), [](const GPUStat& gpu) {
        return gpu.utilizationPercent < 12.0 && gpu.memoryUsedMB < 1024.0;
    });
    if (idle == 0)
        return;
    out.append({QStringLiteral("idle-gpus"), snapshot.activeRunCount() != 0 ? Priority::info : Priority::medium,
                QString::number(idle) + QStringLiteral(" GPU")
                    + (idle == 1 ? QStringLiteral(" looks") : QStringLiteral("s look")) + QStringLiteral(" idle"),
                QStringLiteral("There is visible capacity on the monitored servers that could be assigned to queued "
                               "experiments or users waiting for access."),
                QStringLiteral("Ask the group who needs a run window next.")});
}

void addLowGPUTraining(const AppSnapshot& snapshot, QList<AdvisorRecommendation>& out)
{
    if (snapshot.averageGPUUtilization() >= 35.0 || snapshot.trainingProcessCount() < 1)
        return;
    out.append({QStringLiteral("low-gpu-training"), Priority::medium,
                QStringLiteral("Training is running below GPU capacity"),
                QStringLiteral("There are training-related processes, but fleet GPU utilization is low."),
                QStringLiteral("Have the user check dataloaders, batch size, CPU bottlenecks, or stalled workers.")});
}

std::optional<AdvisorRecommendation> studentNote(const FSUserAggregate& user)
{
    if (user.gpuMemoryGB > 8.0 && user.trainingProcessCount == 0) {
        return AdvisorRecommendation{
            QStringLiteral("gpu-memory-") + user.username, Priority::medium,
            user.username + QStringLiteral(" is holding GPU memory"),
            fixedDecimalText(user.gpuMemoryGB, 1)
                + QStringLiteral(" GB of GPU memory is visible without a clear training classification."),
            QStringLiteral(
                "Check whether this is an active notebook, a hung process, or memory that should be freed.")};
    }
    if (user.processCount >= 12) {
        return AdvisorRecommendation{
            QStringLiteral("many-processes-") + user.username, Priority::info,
            user.username + QStringLiteral(" has many active processes"),
            QString::number(user.processCount) + QStringLiteral(" processes are attributed to this user."),
            QStringLiteral("Scan their command list for duplicate notebooks or abandoned runs.")};
    }
    return std::nullopt;
}

void addStudents(const QList<FSUserAggregate>& students, QList<AdvisorRecommendation>& out)
{
    for (const FSUserAggregate& user : students.mid(0, consideredStudents)) {
        if (std::optional<AdvisorRecommendation> note = studentNote(user))
            out.append(*note);
    }
    const bool thin = !students.isEmpty()
        && std::ranges::all_of(students, [](const FSUserAggregate& u) { return u.recentCommands.isEmpty(); });
    if (thin) {
        out.append({QStringLiteral("accounting"), Priority::info, QStringLiteral("Command history is thin"),
                    QStringLiteral("Live commands are available, but recent completed commands are empty for all "
                                   "visible users."),
                    QStringLiteral("Enable process accounting or shell-history access for richer completed-command "
                                   "summaries.")});
    }
}

void addClosingNote(const AppSnapshot& snapshot, QList<AdvisorRecommendation>& out)
{
    if (snapshot.usageSummaries.isEmpty()) {
        out.append({QStringLiteral("agent-usage"), Priority::medium,
                    QStringLiteral("Usage summaries are not reaching the app"),
                    QStringLiteral("The AI-augmented view can aggregate live processes, but days/weeks analysis "
                                   "needs the telemetry agent's usage endpoint."),
                    QStringLiteral("Run ./kestrov-agent update and keep Agent API enabled in the server's "
                                   "settings.")});
    } else if (out.isEmpty()) {
        out.append({QStringLiteral("steady"), Priority::info, QStringLiteral("No immediate intervention"),
                    QStringLiteral("The servers' telemetry does not show warnings, heavy idle GPU memory, or "
                                   "stalled-looking workloads."),
                    QStringLiteral("Use the user activity summary for your next check-in.")});
    }
}

bool ranksBefore(const AdvisorRecommendation& a, const AdvisorRecommendation& b)
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    return CodePointOrder::less(a.title, b.title);
}

} // namespace

QList<AdvisorRecommendation> AdvisorRecommendation::make(const AppSnapshot& snapshot,
                                                         const QList<FSUserAggregate>& students)
{
    QList<AdvisorRecommendation> made;
    addAlerts(snapshot, made);
    addIdleGPUs(snapshot, made);
    addLowGPUTraining(snapshot, made);
    addStudents(students, made);
    addClosingNote(snapshot, made);
    std::ranges::stable_sort(made, ranksBefore);
    return made.mid(0, shownRecommendations);
}

size_t qHash(const AdvisorRecommendation& r, size_t seed)
{
    return qHashMulti(seed, r.id, rawValue(r.priority), r.title, r.detail, r.action);
}

} // namespace kestrov
