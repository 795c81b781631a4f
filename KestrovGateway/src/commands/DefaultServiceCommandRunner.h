#pragma once

#include "commands/ServiceCommandRunner.h"
#include "config/GatewayConfig.h"
#include "launcher/ProcessLauncher.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace kestrov {

// The programs the runner starts; tests put stand-ins in their place.
struct ServicePrograms {
    QString ssh = QStringLiteral("/usr/bin/ssh");
    QString serviceManager; // empty: LocalServiceManager::defaultExecutable()
    QString pkill = QStringLiteral("/usr/bin/pkill");
};

// Carries commands out through child processes of a ProcessLauncher:
// - local jobs through the desktop's service manager (systemctl --user), 8 s each;
// - user-level systemd units on a host over ssh in batch mode ("-o BatchMode=yes -o ConnectTimeout=4
//   <host> systemctl --user <verb> <unit>"), 8 s;
// - the lab server's model manager as one command line over ssh to config.quarnHost, with no options
//   (the user's SSH set-up decides), `inferenceTimeout` seconds;
// - `pkill -x <name>` for local programs, 8 s; status 1 (nothing matched) means "was not running".
// With a log, it reports "$ <command>" first, then each finished child's output lines, its standard
// error lines prefixed "stderr: " and "exit <status>", before judging the status. A host that ssh
// would read as an option, a unit or job name outside systemd's set, and a program name beginning
// with "-" are refused before anything starts; every word of a remote command line is a shell word.
// Keeps nothing between commands; several may run at once.
class DefaultServiceCommandRunner final : public ServiceCommandRunner {
public:
    // Opens a URL and says whether it did; may be called on any thread.
    using URLOpener = std::function<bool(const QUrl& url)>;

    DefaultServiceCommandRunner(std::shared_ptr<const ProcessLauncher> sshLauncher,
                                GatewayConfig config,
                                double inferenceTimeout,
                                URLOpener urlOpener,
                                ServicePrograms programs = {});

    // Hands the URL to the desktop's opener (xdg-open) and says whether it started.
    static bool defaultURLOpener(const QUrl& url);

    using ServiceCommandRunner::perform;
    QFuture<ServiceCommandOutcome> perform(const ServiceCommand& command, ServiceCommandLog log) const override;

private:
    std::shared_ptr<const ProcessLauncher> m_launcher;
    GatewayConfig m_config;
    double m_inferenceTimeout;
    URLOpener m_urlOpener;
    ServicePrograms m_programs;
};

} // namespace kestrov
