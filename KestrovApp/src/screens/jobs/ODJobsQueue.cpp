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
