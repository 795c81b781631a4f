#include "prober/ServiceProber.h"

#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "prober/HttpProbe.h"
#include "prober/ProbeReadings.h"

#include <QHash>
#include <QMutex>

namespace kestrov {

// Shared with the continuations that store answers, which may finish after the prober is gone.
struct ServiceProber::Cache {
    struct Entry {
        ServiceStatus status;
        QDateTime writtenAt;
    };

    // The stored answer while its age is at most `ttl` seconds; an older one is dropped.
    std::optional<ServiceStatus> fresh(const QString& id, const QDateTime& now, double ttl)
    {
        const QMutexLocker lock(&mutex);
        const auto found = entries.constFind(id);
        if (found == entries.constEnd())
            return std::nullopt;
        const double age = static_cast<double>(found->writtenAt.msecsTo(now)) / 1000.0;
        if (age > ttl) {
            entries.erase(found);
            return std::nullopt;
        }
        return found->status;
    }

    void store(const QString& id, const ServiceStatus& status, const QDateTime& now)
    {
        const QMutexLocker lock(&mutex);
        entries.insert(id, {status, now});
    }

    void clear()
    {
        const QMutexLocker lock(&mutex);
        entries.clear();
    }

    QMutex mutex;
    QHash<QString, Entry> entries;
};

ServiceProber::ServiceProber(double cacheTTL, std::shared_ptr<const ProcessLauncher> sshLauncher, Options options)
    : m_cacheTTL(cacheTTL)
    , m_launcher(std::move(sshLauncher))
    , m_options(std::move(options))
    , m_cache(std::make_shared<Cache>())
{
}

QFuture<ServiceStatus> ServiceProber::probe(const Service& service, const std::optional<QuarnStatus>& snapshot) const
{
    if (auto stored = m_cache->fresh(service.id, m_options.clock(), m_cacheTTL))
        return readyFuture(std::move(*stored));
    return chain(ask(service.kind, snapshot))
        .then(QtFuture::Launch::Sync,
              [cache = m_cache, clock = m_options.clock, id = service.id](ServiceStatus status) {
                  cache->store(id, status, clock());
                  return status;
              });
}

void ServiceProber::invalidate() const
{
    m_cache->clear();
}

QFuture<ServiceStatus> ServiceProber::ask(const Service::Kind& kind, const std::optional<QuarnStatus>& snapshot) const
{
    using Case = Service::Kind::Case;
    switch (kind.which) {
    case Case::http:
        return HttpProbe::get(kind.url, kind.summaryKey);
    case Case::sshSystemdUser:
        if (auto problem = ProbeReadings::isActiveProblem(kind.host, kind.unit))
            return readyFuture(ServiceStatus{ServiceStatus::State::unknown, std::nullopt, *problem});
        return chain(m_launcher->runAsync(m_options.ssh, ProbeReadings::isActiveArguments(kind.host, kind.unit),
                                          m_options.isActiveTimeout))
            .then(QtFuture::Launch::Sync, &ProbeReadings::fromIsActive);
    case Case::fromStatus:
        return readyFuture(ProbeReadings::fromDocument(kind.path, kind.label, snapshot));
    case Case::discovered:
        return readyFuture(ProbeReadings::fromDiscovered(kind.snapshotID, snapshot));
    }
    return readyFuture(ServiceStatus{});
}

} // namespace kestrov
