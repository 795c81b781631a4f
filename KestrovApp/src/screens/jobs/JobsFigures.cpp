#include "screens/jobs/JobsFigures.h"

#include "design/tokens/ODColor.h"
#include "stage/ServerSetupHints.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov::JobsFigures {

QString subtitle(const std::optional<ServerConfig>& activeServer, bool queueRead)
{
    if (!activeServer)
        return QStringLiteral("SLURM queue · no server connected");
    if (!queueRead)
        return QStringLiteral("SLURM queue · ") + activeServer->name;
    return QStringLiteral("SLURM queue · partition ") + shownPartition.toString() + QStringLiteral(" · ")
        + activeServer->name;
}

ODJobsContent content(bool hasActiveServer, bool hasJobs, const std::optional<QString>& loadError, bool isLoading)
{
    if (!hasActiveServer)
        return ODJobsContent::noServer;
    if (hasJobs)
        return ODJobsContent::table;
    if (loadError)
        return ODJobsContent::loadFailed;
    return isLoading ? ODJobsContent::loading : ODJobsContent::empty;
}

std::optional<ODJobsNotice> notice(ODJobsContent content, const std::optional<QString>& loadError)
{
    const QString idle = QStringLiteral("No jobs are queued or running on the gpu partition right now.");
    switch (content) {
    case ODJobsContent::noServer:
        return ODJobsNotice{QStringLiteral("No server connected"),
                            QStringLiteral("Add a server ") + ServerSetupHints::howToAdd()
                                + QStringLiteral(" to see the SLURM queue.")};
    case ODJobsContent::loading:
        return ODJobsNotice{QStringLiteral("Loading queue…"), idle};
    case ODJobsContent::empty:
        return ODJobsNotice{QStringLiteral("Queue is empty"), idle};
    case ODJobsContent::loadFailed:
        return ODJobsNotice{QStringLiteral("Couldn't load the queue"), loadError.value_or(QString())};
    case ODJobsContent::table:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString>
errorLine(ODJobsContent content, const std::optional<QString>& loadError, const std::optional<QString>& cancelError)
{
    if (content == ODJobsContent::noServer)
        return std::nullopt;
    QStringList lines;
    if (cancelError)
        lines.append(*cancelError);
    // Without rows the fetch error already stands in the table.
    if (loadError && content == ODJobsContent::table)
        lines.append(*loadError);
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(u'\n');
}

qint64 allocatedGPUs(const QList<SlurmJob>& jobs, QStringView partition)
{
    qint64 sum = 0;
    for (const SlurmJob& job : jobs) {
        if (job.state == SlurmJobState::running && job.gpus > 0 && job.partition == partition
            && sum <= std::numeric_limits<qint64>::max() - job.gpus)
            sum += job.gpus;
    }
    return sum;
}

ODJobsStrip strip(const QList<SlurmJob>& jobs, bool queueRead, std::optional<qint64> partitionGPUs)
{
    ODJobsStrip strip;
    if (!queueRead) {
        strip.text = QStringLiteral("GPU allocation unknown · queue not read");
        return strip;
    }
    if (!partitionGPUs || *partitionGPUs <= 0) {
        strip.text = QString::number(allocatedGPUs(jobs, shownPartition))
            + QStringLiteral(" GPUs allocated · partition size unknown");
        return strip;
    }
    const qint64 total = *partitionGPUs;
    const qint64 allocated = std::min(allocatedGPUs(jobs, shownPartition), total);
    strip.slotCount = int(std::min<qint64>(total, ODJobsStrip::maxSlots));
    // A slot of a large partition stands for total / maxSlots GPUs; a partly held slot counts as held.
    strip.filled = total <= ODJobsStrip::maxSlots
        ? int(allocated)
        : int(std::ceil(static_cast<long double>(allocated) * ODJobsStrip::maxSlots / static_cast<long double>(total)));
    strip.text = QStringLiteral("%1/%2 GPUs allocated · %3 free").arg(allocated).arg(total).arg(total - allocated);
    return strip;
}

bool isOwn(const SlurmJob& job, const QString& monitorUsername)
{
    return job.user == monitorUsername;
}

QString stateLabel(SlurmJobState state)
{
    switch (state) {
    case SlurmJobState::running:
        return QStringLiteral("RUNNING");
    case SlurmJobState::pending:
        return QStringLiteral("PENDING");
    case SlurmJobState::completing:
        return QStringLiteral("COMPLETING");
    case SlurmJobState::other:
        return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

QColor stateColor(SlurmJobState state)
{
    switch (state) {
    case SlurmJobState::running:
        return ODColor::green;
    case SlurmJobState::pending:
        return ODColor::amber;
    case SlurmJobState::completing:
        return ODColor::teal;
    case SlurmJobState::other:
        return ODColor::textDim;
    }
    return ODColor::textDim;
}

ODJobAction action(bool isOwn, bool isCanceling, bool actionable)
{
    if (isCanceling)
        return ODJobAction::canceling;
    return isOwn && actionable ? ODJobAction::buttons : ODJobAction::none;
}

ODJobRowFigures row(const SlurmJob& job, bool isOwn, bool isCanceling, bool actionable)
{
    ODJobRowFigures figures;
    figures.id = job.id;
    figures.user = job.user;
    figures.userColor = isOwn ? ODColor::tealSoft : ODColor::textData;
    figures.name = job.name;
    figures.stateLabel = stateLabel(job.state);
    figures.stateColor = stateColor(job.state);
    figures.gpus = QString::number(job.gpus);
    figures.gpusColor = job.gpus >= 1 ? ODColor::cyan : ODColor::textDim;
    figures.times = job.elapsed + QStringLiteral(" / ") + job.timeLeft;
    figures.action = action(isOwn, isCanceling, actionable);
    figures.logToolTip = QStringLiteral("Tail the log of job ") + job.id;
    figures.cancelToolTip = QStringLiteral("Cancel job ") + job.id;
    return figures;
}

QColor rowBackground(bool hovered, bool isOwn)
{
    if (hovered)
        return ODColor::withOpacity(ODColor::teal, isOwn ? 0.12 : 0.05);
    return isOwn ? ODColor::withOpacity(ODColor::teal, 0.06) : QColor(Qt::transparent);
}

} // namespace kestrov::JobsFigures
