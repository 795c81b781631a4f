#include "runs/TrainingRuns.h"

namespace kestrov::TrainingRuns {

QList<TrainingRun> makePerUserRuns(const ServerConfig& server,
                                   const QList<GPUStat>& gpus,
                                   const QList<ProcessStat>& processes,
                                   const QDateTime& now)
{
    Q_UNUSED(server);
    Q_UNUSED(gpus);
    Q_UNUSED(processes);
    Q_UNUSED(now);
    return {};
}

std::optional<TrainingRun> makeRun(const ServerConfig& server,
                                   const QList<GPUStat>& gpus,
                                   const QString& logTail,
                                   const ParsedLogSignals& logSignals,
                                   const QList<ProcessStat>& processes,
                                   const QDateTime& now)
{
    Q_UNUSED(server);
    Q_UNUSED(gpus);
    Q_UNUSED(logTail);
    Q_UNUSED(logSignals);
    Q_UNUSED(processes);
    Q_UNUSED(now);
    return std::nullopt;
}

} // namespace kestrov::TrainingRuns
