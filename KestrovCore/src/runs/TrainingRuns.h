#pragma once

#include "model/GPUStat.h"
#include "model/ProcessStat.h"
#include "model/TrainingRun.h"
#include "parsers/ParsedLogSignals.h"
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace kestrov {

// Training runs made from one server's process and GPU tables during a pass. Pure, never fail, and
// safe to call for several servers at once.
namespace TrainingRuns {

// The hyperparameter that carries a per-user run's anchor process id to the log discovery, which
// removes it again once it has read the logs.
inline constexpr QStringView anchorPIDKey = u"__anchor_pid__";

// The most of a training log's end read from a server, in bytes. "tail -n" alone would send a whole
// log that progress bars wrote with carriage returns and no line feed: to tail that is one line.
inline constexpr qint64 logTailBytes = 64 * 1024;

// The most of a log's end a run keeps as its tail, in characters, whatever sent it.
inline constexpr qsizetype logTailCharacters = 32 * 1024;

// The end of `text` within logTailCharacters. A cut text starts after the first line break of the
// part kept, so that it does not open with half a line, unless that would leave nothing.
QString cappedLogTail(const QString& text);

// The framework text of every run made here.
inline constexpr QStringView remoteFramework = u"Remote SSH";

// One run per user who runs GPU work on the server (training, GPU, scheduler or notebook processes of
// an account that is not a system one), from the processes already merged with their GPU processes.
// Every run carries its anchor process id under anchorPIDKey. A run's GPU figures (utilisation, memory total, power)
// are those of the GPUs nvidia-smi placed its processes on, the whole server's when it placed none. Empty when no
// process qualifies.
QList<TrainingRun> makePerUserRuns(const ServerConfig& server,
                                   const QList<GPUStat>& gpus,
                                   const QList<ProcessStat>& processes,
                                   const QDateTime& now);

// The one server-level run of the server's GPUs and its first training log's tail, for a server where
// no per-user run was found; none when there is no training log signal, no active GPU work and no
// workload process.
std::optional<TrainingRun> makeRun(const ServerConfig& server,
                                   const QList<GPUStat>& gpus,
                                   const QString& logTail,
                                   const ParsedLogSignals& logSignals,
                                   const QList<ProcessStat>& processes,
                                   const QDateTime& now);

// The identity of a per-user run: a hash of the server's id, the owner and the anchor pid, seeded
// once per process. It stays the same from one pass to the next while the application runs and
// changes after a restart; nothing that outlives the process may rely on it.
QUuid userRunID(const ServerConfig& server, const QString& owner, qint64 anchorPID);

// The same with the seed given: 16 bytes, the 64-bit hash little-endian then big-endian.
QUuid userRunID(const ServerConfig& server, const QString& owner, qint64 anchorPID, std::uint64_t seed);

// The identity of the server-level run, the same in every process: from the server's id and its first
// log path (its name when it has none).
QUuid runID(const ServerConfig& server);

// The health of the server-level run: the log's stall or failure first, then heat, memory, whether
// GPU work is active at all, and the mean utilisation.
RunHealth deriveHealth(const QList<GPUStat>& gpus,
                       const ParsedLogSignals& logSignals,
                       bool hasTrainingLogSignals,
                       bool hasActiveGPUWork,
                       const QList<ProcessStat>& workloadProcesses);

// The "--key=value" and "--key value" options of a command line (blanks and tabs separate words;
// quotes mean nothing); a later option replaces an earlier one of the same key.
QMap<QString, QString> parseHyperparameters(const QString& command);

// The display name of a per-user run: the owner, " · " and the run's name from its command line (run
// or model name options, else the last folder of an output folder option), else the executable's
// file name.
QString inferRunName(const QString& command, const QString& owner, const QString& fallbackExe);

// A run's metric series at `now`: the training-loss points of its log tail, the last carrying the run's current
// throughput, TFLOPS and GPU utilisation; for a log that prints no loss line, one point at metricStep(now) with
// the log's loss (or 0) and those figures. The store keeps the points of earlier passes (a tail holds only the
// last lines).
QList<TrainingMetric> metricSeries(const ParsedLogSignals& logSignals,
                                   const QDateTime& now,
                                   double throughput,
                                   double flopsTFLOPs,
                                   double gpuUtilization);

// The step of the one metric point a run made at `now` carries: seconds since 1970 modulo 100000.
qint64 metricStep(const QDateTime& now);

} // namespace TrainingRuns

} // namespace kestrov
