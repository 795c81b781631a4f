#pragma once

#include "servers/ServerConfig.h"
#include "slurm/SlurmClient.h"
#include "slurm/SlurmJob.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What the content area of the jobs screen shows, in the order the states win.
enum class ODJobsContent {
    noServer, // "No server connected", no strip
    loading, // no rows, no error, a fetch of the active server runs
    empty, // no rows, no error, no fetch running
    loadFailed, // no rows and a failed fetch: the table with "Couldn't load the queue"
    table, // rows
};

// The empty-state block of a content state that has one.
struct ODJobsNotice {
    QString title;
    QString hint;

    bool operator==(const ODJobsNotice&) const = default;
};

// The GPU strip: a slot per GPU of the partition, the first `filled` lit, and its text. A partition larger than
// `maxSlots` GPUs gets `maxSlots` slots, each standing for an equal share, so the strip keeps its place beside the
// text; the text gives the exact counts. Without the partition's size there are no slots.
struct ODJobsStrip {
    static constexpr int maxSlots = 16;
    int slotCount = 0;
    int filled = 0;
    QString text; // "2/4 GPUs allocated · 2 free"

    bool operator==(const ODJobsStrip&) const = default;
};

// The last cell of a job row, in the order the states win.
enum class ODJobAction {
    canceling, // a cancel request runs: a spinner
    buttons, // the viewer's own job on the server it came from: "log" and "cancel"
    none, // another user's job, or a row of a server that is no longer the active one: "—"
};

// One job row's texts and colours, worked out without widgets.
struct ODJobRowFigures {
    QString id;
    QString user;
    QColor userColor;
    QString name;
    QString stateLabel;
    QColor stateColor;
    QString gpus;
    QColor gpusColor;
    QString times; // "1:02:03 / 2:57:57"
    ODJobAction action = ODJobAction::none;
    QString logToolTip; // "Tail the log of job 42"
    QString cancelToolTip; // "Cancel job 42"

    bool operator==(const ODJobRowFigures&) const = default;
};

namespace JobsFigures {

// The partition the screen shows and submits to.
inline constexpr QStringView shownPartition = SlurmClient::partition;
// "SLURM queue · partition gpu · <server>" once the active server's queue was read; until then the partition is
// not named.
QString subtitle(const std::optional<ServerConfig>& activeServer, bool queueRead);

ODJobsContent content(bool hasActiveServer, bool hasJobs, const std::optional<QString>& loadError, bool isLoading);
// The empty-state block of `content`; the load error is its hint when the fetch failed. None for the table.
std::optional<ODJobsNotice> notice(ODJobsContent content, const std::optional<QString>& loadError);
// The red line under the table: the failed cancel's text (it stays until the next cancel starts), then a failed
// fetch's text while rows stand above it. None while there is no server or nothing failed.
std::optional<QString>
errorLine(ODJobsContent content, const std::optional<QString>& loadError, const std::optional<QString>& cancelError);

// GPUs that running jobs of `partition` hold, whoever owns them.
qint64 allocatedGPUs(const QList<SlurmJob>& jobs, QStringView partition);
// The shown partition's running jobs against its GPUs as SLURM reports them (`partitionGPUs`). No figure stands for
// what was not read: "GPU allocation unknown" until the active server's queue was read (`queueRead`), and the
// allocated GPUs alone, without slots, while SLURM reports no size for the partition.
ODJobsStrip strip(const QList<SlurmJob>& jobs, bool queueRead, std::optional<qint64> partitionGPUs);

// Exactly the monitored user's name, case included.
bool isOwn(const SlurmJob& job, const QString& monitorUsername);
QString stateLabel(SlurmJobState state);
QColor stateColor(SlurmJobState state);
// `actionable`: the rows came from the server that is active now.
ODJobAction action(bool isOwn, bool isCanceling, bool actionable);
// A row's figures follow from its job, whether it is the user's own and its action alone.
ODJobRowFigures row(const SlurmJob& job, bool isOwn, bool isCanceling, bool actionable);
// The row's flat background under the pointer or not; transparent for another user's row at rest.
QColor rowBackground(bool hovered, bool isOwn);

} // namespace JobsFigures

} // namespace kestrov
