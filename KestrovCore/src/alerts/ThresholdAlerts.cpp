#include "alerts/ThresholdAlerts.h"

namespace kestrov::ThresholdAlerts {

QList<KestrovAlert> makeAlerts(const ServerConfig& server,
                               const std::optional<TrainingRun>& run,
                               const ParsedLogSignals& logSignals,
                               const QList<GPUStat>& gpus,
                               const QList<ProcessStat>& processes,
                               const QDateTime& now)
{
    Q_UNUSED(server);
    Q_UNUSED(run);
    Q_UNUSED(logSignals);
    Q_UNUSED(gpus);
    Q_UNUSED(processes);
    Q_UNUSED(now);
    return {};
}

} // namespace kestrov::ThresholdAlerts
