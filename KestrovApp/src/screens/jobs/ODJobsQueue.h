#pragma once

#include "slurm/SlurmClient.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace kestrov {

// The jobs screen's view of the SLURM queue: the rows as last fetched and the server they came from, the error of
// the last fetch and of the last cancel, and the cancels under way. It reads the active server and the monitored
// user name afresh at every request.
//
// At most one fetch runs per server: a request while one runs asks for one more after it, however many come. An
// answer lands only while its server is still the active one and when no later fetch has landed first, so a slow
// answer never rolls the rows back. A cancel goes out only for the monitored user's own job on a row of the active
// server; its failure stays until the next cancel starts, and a fetch follows every cancel.
class ODJobsQueue : public QObject {
    Q_OBJECT

public:
    using ActiveServer = std::function<std::optional<ServerConfig>()>;
    using MonitorUsername = std::function<QString()>;

    ODJobsQueue(SlurmClient client,
                ActiveServer activeServer,
                MonitorUsername monitorUsername,
                QObject* parent = nullptr);

    // Fetches the active server's queue, or asks for one more fetch when one of it runs; nothing without a server.
    void refresh();
    // Cancels `job` unless it is not the monitored user's own, its row is not of the active server, or a cancel of
    // it runs already.
    void cancelJob(const SlurmJob& job);

    const QList<SlurmJob>& jobs() const { return m_jobs; }
    // The GPUs of the shown partition on the active server as SLURM last reported them; none before a report or
    // when SLURM reports none. Asked once per server, again after a failed ask.
    std::optional<qint64> partitionGPUs() const;
    // The server the rows came from.
    std::optional<QUuid> jobsServer() const { return m_jobsServer; }
    // The rows came from the server that is active now, so their actions reach the right cluster.
    bool rowsAreActive() const;
    const std::optional<QString>& loadError() const { return m_loadError; }
    const std::optional<QString>& cancelError() const { return m_cancelError; }
    // A fetch of the active server runs.
    bool isLoading() const;
    bool isCanceling(const QString& jobID) const { return m_canceling.contains(jobID); }
    const QSet<QString>& canceling() const { return m_canceling; }

signals:
    // A fetch or cancel started or ended.
    void changed();

private:
    struct Flight {
        bool again = false;
    };

    void start(const ServerConfig& server);
    void finished(const QUuid& server, quint64 request, const SlurmClient::QueueResult& result);
    void askPartitionGPUs(const ServerConfig& server);

    SlurmClient m_client;
    ActiveServer m_activeServer;
    MonitorUsername m_monitorUsername;
    QList<SlurmJob> m_jobs;
    std::optional<QUuid> m_jobsServer;
    std::optional<QString> m_loadError;
    std::optional<QString> m_cancelError;
    QSet<QString> m_canceling;
    QHash<QUuid, Flight> m_flights;
    QHash<QUuid, std::optional<qint64>> m_partitionGPUs;
    QSet<QUuid> m_partitionAsks;
    quint64 m_lastRequest = 0;
    quint64 m_lastApplied = 0;
};

} // namespace kestrov
