#pragma once

#include "collection/CollectionContext.h"
#include "collection/KnownTrainingLog.h"
#include "model/TrainingRun.h"
#include "runs/PerUserLogTails.h"
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kestrov {

// The per-user runs of a server, each filled from what its training wrote (its own log, the run
// recorder's log) as one remote discovery command finds it. Finishes with the same runs in the same
// order, updated or as they came; a failed discovery, or one that found no log at all, returns them
// unchanged (anchor pids included). Never blocks the caller.
QFuture<QList<TrainingRun>> enrichPerUserRunsWithLogs(const CollectionContext& context,
                                                      const ServerConfig& server,
                                                      const QList<TrainingRun>& runs,
                                                      const QDateTime& now);

// The pieces of that enrichment: the command, the reading of its output and the run updates.
namespace TrainingLogDiscovery {

// Where the run recorder keeps its logs, one folder per account.
inline constexpr QStringView recorderFolder = u"/var/lib/oriv-danth/training";

// What a run that got recorder data says as its recorder log: the pattern, not a file name.
inline constexpr QStringView recorderLogPathPattern = u"/var/lib/oriv-danth/training/<owner>/<pid>-*.log";

// The run's anchor pid (its anchor hyperparameter, else its "pid" one): the first that is a whole
// decimal number of at least 2. None: the run takes no part in discovery.
std::optional<qint64> anchorPID(const TrainingRun& run);

// One bash script that prints, for every pid, a user block (the last 200 lines of the newest log the
// process writes: its standard output or error, wandb's output.log in its working or home folder, or a
// *.log, *.out or *.err file in its working folder and its "logs" and "outputs" subfolders), a recorder
// block (the last 64 lines of the recorder's newest "<pid>-*.log") and an adopted block (the recorder's
// "<pid>-*.adopted" file). It starts the same few processes however many pids it has. Run with root
// rights it still reads only what the process's owner owns: a log candidate that is a symbolic link, or
// whose file belongs to anyone else, is passed over, a recorder file is read only from the owner's
// recorder folder, and a file is read only when the file opened is the one looked at. Every start and
// end line carries the script's marker token (MarkerSections.h), so a log that holds such lines starts
// or ends no block.
//
// `knownCount` anchors come with what the last search for them found, on the script's standard input as
// knownLogsInput() writes it: those are searched again only when something the search would see has
// changed, and otherwise only read. Every anchor searched gets a FOUND block of what its search found.
QString perUserLogDiscoveryCommand(const QList<qint64>& pids, qsizetype knownCount = 0);

// The standard input that tells the discovery script what is known of its anchors (each of which must
// be among its pids): per anchor its pid and the fields of its record, each ended by a NUL, so that no
// name can pass for another field or for script text.
QString knownLogsInput(const QMap<qint64, KnownTrainingLog>& known);

// Cuts the script's output at its block markers; the first marker line's token is the output's, and a
// line with another token (or none, after one with a token) is a block's text. Blocks whose text is
// blank are not kept; a user block keeps its last 200 lines, a recorder block its last 64, and adopted
// paths are kept trimmed. A FOUND block gives its pid's record as printed (an empty one when it does
// not hold every field, or holds one that could not go back to the server unchanged).
PerUserLogTails parsePerUserLogTails(const QString& output);

// The run updated from the blocks of its anchor pid, as a pass at `now` makes it; unchanged when
// neither a log nor a recorder block has text for the pid.
TrainingRun updatedRun(const TrainingRun& run, qint64 pid, const PerUserLogTails& tails, const QDateTime& now);

// Every run with an anchor pid updated from its blocks, then every run without its anchor
// hyperparameter. When the output brought no log and no recorder block at all, the runs as they
// came.
QList<TrainingRun> applyLogTails(const QList<TrainingRun>& runs, const PerUserLogTails& tails, const QDateTime& now);

} // namespace TrainingLogDiscovery

} // namespace kestrov
