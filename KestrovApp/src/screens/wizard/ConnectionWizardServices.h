#pragma once

#include "secrets/KeychainPasswordStore.h"
#include "servers/ServerConfig.h"
#include "ssh/TelemetryCommandRunning.h"
#include "wizard/WizardCheckID.h"
#include "wizard/WizardCheckStatus.h"
#include "wizard/WizardVerifyRunner.h"

#include <QFuture>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace kestrov {

class TelemetryStore;

// Everything the connection wizard asks of the world: the password store, the four connection checks, the server
// list, the store's refreshes and the SLURM queue. Each future finishes with a value (a failure is a value too);
// the wizard continues them on the main thread.
struct ConnectionWizardServices {
    std::function<QFuture<PasswordChange>(const QString& password, const ServerConfig& server)> savePassword;
    // Removes the password saved for the server's account; nobody waits for the answer.
    std::function<void(const ServerConfig& server)> forgetPassword;
    // Whether a record of the server list signs in with the server's account (and so with its password).
    std::function<bool(const ServerConfig& server)> accountInUse;
    // A passed or failed status, never anything else.
    std::function<QFuture<WizardCheckStatus>(WizardCheckID check, const ServerConfig& server)> runCheck;
    // Writes the record into the server list; the error is the line the store shows for it.
    std::function<std::expected<void, QString>(const ServerConfig& server)> saveServer;
    // One refresh of the store without the activity flag.
    std::function<QFuture<void>()> refresh;
    // One read of the server's SLURM queue, whose answer, job list or error, nobody needs.
    std::function<QFuture<void>(const ServerConfig& server)> warmQueue;
    // How many GPUs the named server reported in the store's latest snapshot; none before its first report.
    std::function<std::optional<qint64>(const QString& serverName)> reportedGPUs;

    // Over the store, the given checks and a SLURM client over the given runner.
    static ConnectionWizardServices
    live(TelemetryStore& store, WizardVerifyRunner checks, std::shared_ptr<const TelemetryCommandRunning> slurmRunner);
    // The program's: the store, and /usr/bin/ssh with the desktop's passwords.
    static ConnectionWizardServices program(TelemetryStore& store);
};

} // namespace kestrov
