#include "screens/jobs/ODJobsQueue.h"

#include "concurrent/Chain.h"
#include "screens/jobs/JobsFigures.h"

namespace kestrov {

ODJobsQueue::ODJobsQueue(SlurmClient client,
                         ActiveServer activeServer,
                         MonitorUsername monitorUsername,
                         QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_activeServer(std::move(activeServer))
    , m_monitorUsername(std::move(monitorUsername))
{
}

bool ODJobsQueue::rowsAreActive() const
{
    const std::optional<ServerConfig> active = m_activeServer();
    return active && m_jobsServer == active->id;
}

std::optional<qint64> ODJobsQueue::partitionGPUs() const
{
    const std::optional<ServerConfig> active = m_activeServer();
    return active ? m_partitionGPUs.value(active->id) : std::nullopt;
}

bool ODJobsQueue::isLoading() const
{
    const std::optional<ServerConfig> active = m_activeServer();
    return active && m_flights.contains(active->id);
}

void ODJobsQueue::refresh()
{
    const std::optional<ServerConfig> server = m_activeServer();
    if (!server)
        return;
    const auto flight = m_flights.find(server->id);
    if (flight != m_flights.end()) {
        flight->again = true;
        return;
    }
    start(*server);
}

void ODJobsQueue::start(const ServerConfig& server)
{
    const quint64 request = ++m_lastRequest;
    m_flights.insert(server.id, {});
    chain(m_client.queue(server)).then(this, [this, id = server.id, request](const SlurmClient::QueueResult& result) {
        finished(id, request, result);
    });
    askPartitionGPUs(server);
    emit changed();
}

void ODJobsQueue::finished(const QUuid& server, quint64 request, const SlurmClient::QueueResult& result)
{
    const bool again = m_flights.take(server).again;
    const std::optional<ServerConfig> active = m_activeServer();
    if (active && active->id == server && request > m_lastApplied) {
        m_lastApplied = request;
        if (result) {
            m_jobs = *result;
            m_jobsServer = server;
            m_loadError.reset();
        } else {
            m_loadError = description(result.error());
        }
    }
    emit changed();
    if (again)
        refresh();
}

// A partition's size seldom changes: it is asked once per server, beside its first queue fetch.
void ODJobsQueue::askPartitionGPUs(const ServerConfig& server)
{
    if (m_partitionGPUs.contains(server.id) || m_partitionAsks.contains(server.id))
        return;
    m_partitionAsks.insert(server.id);
    chain(m_client.partitionGPUs(server))
        .then(this, [this, id = server.id](const SlurmClient::PartitionGPUsResult& result) {
            m_partitionAsks.remove(id);
            if (!result)
                return;
            m_partitionGPUs.insert(id, *result);
            emit changed();
        });
}

void ODJobsQueue::cancelJob(const SlurmJob& job)
{
    const std::optional<ServerConfig> server = m_activeServer();
    if (!server || m_jobsServer != server->id || !JobsFigures::isOwn(job, m_monitorUsername())
        || m_canceling.contains(job.id))
        return;
    m_canceling.insert(job.id);
    m_cancelError.reset();
    chain(m_client.cancel(job.id, *server)).then(this, [this, id = job.id](const SlurmClient::CancelResult& result) {
        m_canceling.remove(id);
        if (!result)
            m_cancelError = description(result.error());
        emit changed();
        refresh();
    });
    emit changed();
}

} // namespace kestrov
