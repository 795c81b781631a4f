#pragma once

#include "servers/ServerConfig.h"
#include "ssh/SSHCommandRunner.h"
#include "wizard/WizardCheckStatus.h"

#include <QFuture>
#include <QString>

namespace kestrov {

// The four connection checks of the wizard's verify step. Each check stands on its own, does its own
// input and output and answers with a passed or failed status whose message the user reads; none
// ever fails otherwise. The wizard runs them in order and stops at the first failure.
//
// The futures finish on background threads; continue them with .then(context, ...).
struct WizardVerifyRunner {
    static constexpr double reachabilityTimeoutSeconds = 5;
    static constexpr double agentHealthTimeoutSeconds = 8;
    static constexpr double agentCapabilitiesTimeoutSeconds = 10;

    SSHCommandRunner sshRunner;

    // A TCP connection from this machine to the host and port, within reachabilityTimeoutSeconds.
    QFuture<WizardCheckStatus> probeReachability(const QString& host, qint64 port) const;
    // The runner's connection test on the record, with its saved password if any.
    QFuture<WizardCheckStatus> probeSSHAuth(const ServerConfig& server) const;
    // The agent's "/healthz" through curl on the server, on its Unix socket and then, when every
    // socket listening on it belongs to root or a system account, its loopback port.
    QFuture<WizardCheckStatus> probeAgentHealth(const ServerConfig& server) const;
    // The agent's "/v1/export?days=1" the same way: its version and whether it has identity and scoping.
    QFuture<WizardCheckStatus> probeAgentCapabilities(const ServerConfig& server) const;

    // The record's agent socket, untrimmed; the agent's default socket when it is empty.
    static QString agentSocketPath(const ServerConfig& server);
    // The command lines the agent checks run on the server.
    static QString agentHealthCommand(const ServerConfig& server);
    static QString agentCapabilitiesCommand(const ServerConfig& server);
    // What the agent commands say when the socket fails and the port is not the agent's to ask.
    static QString portNotBelievedText(qint64 port);

    // How each answer reads to the user.
    static WizardCheckStatus reachabilityStatus(const QString& host, qint64 port, bool reachable);
    static WizardCheckStatus sshAuthStatus(const ServerConfig& server, const ConnectionTestOutcome& outcome);
    static WizardCheckStatus agentHealthStatus(const ServerConfig& server, const CommandOutput& output);
    static WizardCheckStatus agentCapabilitiesStatus(const CommandOutput& output);
};

} // namespace kestrov
