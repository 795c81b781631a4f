#pragma once

#include "labstatus/QuarnStatus.h"
#include "launcher/ProcessLauncher.h"
#include "registry/Service.h"
#include "status/ServiceStatus.h"
#include "time/Clock.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace kestrov {

// What a prober may be given in place of the real clock and ssh.
struct ServiceProberOptions {
    Clock clock = systemClock(); // when an answer was stored, and how old it is
    QString ssh = QStringLiteral("/usr/bin/ssh");
    double isActiveTimeout = 5.0; // seconds an ssh probe may take before the service reads as unknown
};

// Says whether a service is up, down or undecided right now, each kind of service in its own way:
// - http: a GET of its health address (HttpProbe), ended within 2 s;
// - sshSystemdUser: `systemctl --user is-active <unit>` on the host over ssh in batch mode, 5 s;
// - fromStatus, discovered: a look into the lab status document the caller passes.
// Every answer, down and unknown ones too, is kept for `cacheTTL` seconds under the service's id and
// served again within that time, so a screen that refreshes often contacts a service at most once
// per lifetime. A failure is never an error of the call: it is the status's error text. A host or
// unit that would turn into an ssh option or a remote shell command is refused (unknown, with the
// reason) and nothing starts. probe() never blocks; any thread may call it, also for several
// services at once.
class ServiceProber {
public:
    using Options = ServiceProberOptions;

    ServiceProber(double cacheTTL, std::shared_ptr<const ProcessLauncher> sshLauncher, Options options = {});

    double cacheTTL() const { return m_cacheTTL; }

    // The service's status: the stored answer while it is fresh (its age at most the lifetime), else
    // a new probe, stored once it answers. `snapshot` is the lab status document, if the caller has
    // one. Two probes of one service at once may both ask; the later answer is kept.
    QFuture<ServiceStatus> probe(const Service& service, const std::optional<QuarnStatus>& snapshot) const;

    // Forgets every stored answer.
    void invalidate() const;

private:
    struct Cache;

    QFuture<ServiceStatus> ask(const Service::Kind& kind, const std::optional<QuarnStatus>& snapshot) const;

    const double m_cacheTTL;
    const std::shared_ptr<const ProcessLauncher> m_launcher;
    const Options m_options;
    const std::shared_ptr<Cache> m_cache;
};

} // namespace kestrov
