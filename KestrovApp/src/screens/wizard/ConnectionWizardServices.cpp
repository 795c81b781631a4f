#include "screens/wizard/ConnectionWizardServices.h"

#include "concurrent/Chain.h"
#include "slurm/SlurmClient.h"
#include "ssh/SSHCommandRunner.h"
#include "store/TelemetryStore.h"

#include <algorithm>

namespace kestrov {

ConnectionWizardServices ConnectionWizardServices::live(TelemetryStore& store,
                                                        WizardVerifyRunner checks,
                                                        std::shared_ptr<const TelemetryCommandRunning> slurmRunner)
{
    ConnectionWizardServices services;
    services.savePassword = [&store](const QString& password, const ServerConfig& server) {
        return store.savePassword(password, server);
    };
    services.forgetPassword = [&store](const ServerConfig& server) { store.deletePassword(server); };
    services.accountInUse = [&store](const ServerConfig& server) {
        const QString account = KeychainPasswordStore::account(server);
        return std::ranges::any_of(store.configuredServers(), [&](const ServerConfig& record) {
            return KeychainPasswordStore::account(record) == account;
        });
    };
    services.runCheck = [checks](WizardCheckID check, const ServerConfig& server) {
        switch (check) {
        case WizardCheckID::reachable:
            return checks.probeReachability(server.host, server.port);
        case WizardCheckID::sshAuth:
            return checks.probeSSHAuth(server);
        case WizardCheckID::agentHealth:
            return checks.probeAgentHealth(server);
        case WizardCheckID::agentCapabilities:
            break;
        }
        return checks.probeAgentCapabilities(server);
    };
    services.saveServer = [&store](const ServerConfig& server) -> std::expected<void, QString> {
        if (store.saveServer(server))
            return {};
        return std::unexpected(store.lastError().value_or(QString()));
    };
    services.refresh = [&store] { return chain(store.refresh(false)).then([](bool) {}); };
    services.warmQueue = [slurm = SlurmClient(std::move(slurmRunner))](const ServerConfig& server) {
        return chain(slurm.queue(server)).then([](const SlurmClient::QueueResult&) {});
    };
    services.reportedGPUs = [&store](const QString& serverName) -> std::optional<qint64> {
        for (const ServerSummary& summary : store.snapshot().servers) {
            if (summary.name == serverName && !summary.gpus.isEmpty())
                return summary.gpus.size();
        }
        return std::nullopt;
    };
    return services;
}

ConnectionWizardServices ConnectionWizardServices::program(TelemetryStore& store)
{
    return live(store, WizardVerifyRunner{SSHCommandRunner()}, std::make_shared<SSHCommandRunner>());
}

} // namespace kestrov
