#include "collector/HostTurns.h"
#include "concurrent/Chain.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>

#include <algorithm>
#include <memory>
#include <optional>

namespace kestrov {

namespace {

struct Waiting {
    ServerConfig server;
    std::shared_ptr<QPromise<void>> promise;
};

// The queues of one pass; every ended turn hands its place to the next record of its machine.
class Turns : public std::enable_shared_from_this<Turns> {
public:
    explicit Turns(HostTurns::Start start)
        : m_start(std::move(start))
    {
    }

    void queue(const ServerConfig& server, std::shared_ptr<QPromise<void>> promise)
    {
        const QMutexLocker lock(&m_mutex);
        m_waiting[HostTurns::machine(server)].append({server, std::move(promise)});
    }

    // Starts up to `count` of the machine's waiting records.
    void begin(const QString& machine, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i) {
            std::optional<Waiting> next = take(machine);
            if (!next)
                return;
            launch(machine, std::move(*next));
        }
    }

private:
    std::optional<Waiting> take(const QString& machine)
    {
        const QMutexLocker lock(&m_mutex);
        QList<Waiting>& waiting = m_waiting[machine];
        if (waiting.isEmpty())
            return std::nullopt;
        return waiting.takeFirst();
    }

    void launch(const QString& machine, Waiting turn)
    {
        const auto ended = [self = shared_from_this(), machine, promise = turn.promise] {
            promise->finish();
            self->begin(machine, 1);
        };
        chain(m_start(turn.server)).then(QtFuture::Launch::Sync, ended).onCanceled(ended);
    }

    const HostTurns::Start m_start;
    QMutex m_mutex;
    QHash<QString, QList<Waiting>> m_waiting;
};

} // namespace

QList<QFuture<void>> HostTurns::run(const QList<ServerConfig>& servers, qsizetype perHost, Start start)
{
    const auto turns = std::make_shared<Turns>(std::move(start));
    QList<QFuture<void>> futures;
    futures.reserve(servers.size());
    QList<QString> machines;
    for (const ServerConfig& server : servers) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        futures.append(promise->future());
        turns->queue(server, std::move(promise));
        if (!machines.contains(machine(server)))
            machines.append(machine(server));
    }
    for (const QString& machine : machines)
        turns->begin(machine, std::max<qsizetype>(perHost, 1));
    return futures;
}

QString HostTurns::machine(const ServerConfig& server)
{
    return server.host.toLower() + u':' + QString::number(server.port);
}

} // namespace kestrov
