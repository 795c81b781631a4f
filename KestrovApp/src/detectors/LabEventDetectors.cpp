#include "detectors/LabEventDetectors.h"

namespace kestrov {

LabEventDetectors::LabEventDetectors(const LabEventSink& publish, const Preferences& preferences, Clock clock)
    : m_runStart(publish)
    , m_runCompletion(publish)
    , m_anomalies(publish)
    , m_ingestion(publish, preferences, std::move(clock))
{
}

void LabEventDetectors::observe(const AppSnapshot& snapshot, const QList<ServerConfig>& configuredServers)
{
    const QList<TrainingRun> unobserved = m_unobserved.carry(snapshot, configuredServers);
    m_runStart.observe(snapshot, unobserved);
    m_runCompletion.observe(snapshot, unobserved);
    m_anomalies.observe(snapshot, unobserved);
}

void LabEventDetectors::recordIngestion(const QString& server, qint64 bytes)
{
    m_ingestion.record(server, bytes);
}

} // namespace kestrov
