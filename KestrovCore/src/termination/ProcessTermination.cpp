#include "termination/ProcessTermination.h"

#include "collection/TelemetryCommand.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "parsers/GPUProcessStatParser.h"
#include "parsers/ProcessStatParser.h"
#include "termination/TerminationEligibility.h"
#include "text/TextRules.h"

#include <memory>

namespace kestrov::ProcessTermination {

namespace {

using Reason = RemoteProcessTerminationFailureReason;
using Status = RemoteProcessTerminationStatus;
using Verification = RemoteProcessTerminationVerification;
using Result = RemoteProcessTerminationResult;

constexpr double preflightExtraSeconds = 4;
constexpr double preflightFloorSeconds = 8;
constexpr double signalExtraSeconds = 6;
constexpr double signalFloorSeconds = 10;

// What every step after the server lookup needs. `outcome` is the result so far: the request's
// server name, pid, signal and the selected row, refined as the steps go.
struct Request {
    CollectionContext context;
    ServerConfig server;
    bool requesterIsAdmin = false;
    std::optional<QString> requesterUsername;
    std::optional<ProcessStat> observed;
    Result outcome;
};

Result ended(Result outcome, Status status, std::optional<Reason> reason, const QString& message)
{
    outcome.status = status;
    outcome.failureReason = reason;
    outcome.message = message;
    return outcome;
}

Result refused(const Result& outcome, Reason reason, const QString& message)
{
    return ended(outcome, Status::rejected, reason, message);
}

Result refused(const Result& outcome, const RemoteProcessTerminationEligibility& eligibility)
{
    return refused(outcome, eligibility.rejectionReason.value_or(Reason::notAdmin), eligibility.message);
}

Result couldNotSend(const Request& request, const QString& why)
{
    const Result& outcome = request.outcome;
    return ended(outcome, Status::failed, Reason::sshFailure,
                 QStringLiteral("Could not send %1 to pid %2 on %3: %4")
                     .arg(title(outcome.signal), QString::number(outcome.pid), request.server.name, why));
}

Result noLongerRunning(const Request& request)
{
    Result outcome = refused(request.outcome, Reason::processNotFound,
                             QStringLiteral("Pid %1 is no longer running on %2.")
                                 .arg(QString::number(request.outcome.pid), request.server.name));
    outcome.verification = Verification::notRunning;
    return outcome;
}

bool sameUnlessEitherEmpty(QStringView a, QStringView b)
{
    const QStringView left = TextRules::trimmed(a);
    const QStringView right = TextRules::trimmed(b);
    return left.isEmpty() || right.isEmpty() || left == right;
}

// Steps 12 and 13: the signal, and what came of it.
QFuture<Result> signalLiveProcess(const std::shared_ptr<const Request>& request,
                                  const ProcessStat& live,
                                  const std::optional<QString>& pressureSummary)
{
    return chain(
               sendSignal(request->context, request->outcome.signal, live, request->server, request->requesterIsAdmin))
        .then(QtFuture::Launch::Sync, [request, live, pressureSummary](const SignalOutcome& sent) {
            if (!sent)
                return couldNotSend(*request, description(sent.error()));
            using Kind = ProcessSignalScripts::SignalReport::Kind;
            switch (sent->kind) {
            case Kind::refused:
                return couldNotSend(*request, sent->killError);
            case Kind::processGone:
                return noLongerRunning(*request);
            case Kind::delivered:
                break;
            }
            Result outcome = request->outcome;
            outcome.status = Status::sent;
            outcome.failureReason = std::nullopt;
            outcome.process = live;
            outcome.verification = sent->verification;
            outcome.message
                = terminationSuccessMessage(outcome.signal, live, request->server, pressureSummary, sent->verification);
            return outcome;
        });
}

// Steps 9 to 11 on the row just read, then the signal.
QFuture<Result> checkLiveProcess(const std::shared_ptr<const Request>& request, const CandidateOutcome& candidate)
{
    if (!candidate)
        return readyFuture(couldNotSend(*request, description(candidate.error())));
    if (!*candidate)
        return readyFuture(noLongerRunning(*request));
    const ProcessStat& live = (*candidate)->process;
    Result withLive = request->outcome;
    withLive.process = live;
    // This program's own processes (a session's loop, a command it runs) are never the user's to end,
    // whoever asks: the process table leaves them out, and a pid taken since then is refused here.
    if ((*candidate)->isOwn)
        return readyFuture(
            refused(withLive, Reason::telemetryHelper, TerminationEligibility::telemetryHelperMessage(live.pid)));
    if (request->observed && !processStillMatches(live, *request->observed)) {
        return readyFuture(refused(withLive, Reason::processMismatch,
                                   processMismatchMessage(live, *request->observed, request->server.name)));
    }
    const RemoteProcessTerminationEligibility eligibility = TerminationEligibility::terminationEligibility(
        live, request->server, request->requesterIsAdmin, request->requesterUsername);
    if (!eligibility.isEligible)
        return readyFuture(refused(withLive, eligibility));
    return signalLiveProcess(request, live, eligibility.pressureSummary);
}

} // namespace

QFuture<CommandOutput> runSignalScript(const CollectionContext& context,
                                       const QString& script,
                                       const ServerConfig& server,
                                       double timeoutSeconds,
                                       bool requesterIsAdmin)
{
    if (requesterIsAdmin)
        return runTelemetryCommand(context, script, server, timeoutSeconds);
    return context.runner->runAsync(telemetryCommandLine(script, false, false, timeoutSeconds), server, timeoutSeconds);
}

QFuture<CandidateOutcome> collectSignalCandidateProcess(const CollectionContext& context,
                                                        qint64 pid,
                                                        const ServerConfig& server,
                                                        bool requesterIsAdmin)
{
    return chain(runSignalScript(context, ProcessSignalScripts::processSignalPreflightCommand(pid), server,
                                 remoteTimeoutSeconds(server, preflightExtraSeconds, preflightFloorSeconds),
                                 requesterIsAdmin))
        .then(QtFuture::Launch::Async,
              [pid, name = server.name, clock = context.clock](const CommandOutput& output) -> CandidateOutcome {
                  if (!output)
                      return std::unexpected(output.error());
                  const QMap<QString, QString> parts = ProcessSignalScripts::parseProcessSignalBundle(*output);
                  std::optional<GPUProcessStat> gpuProcess;
                  for (const GPUProcessStat& row : GPUProcessStatParser::parse(parts.value(QStringLiteral("gpu")))) {
                      if (row.pid == pid) {
                          gpuProcess = row;
                          break;
                      }
                  }
                  for (const ProcessStat& row :
                       ProcessStatParser::parse(parts.value(QStringLiteral("process")), name, clock())) {
                      if (row.pid == pid)
                          return SignalCandidate{row.mergingGPU(gpuProcess), ProcessSignalScripts::isOwnProcess(parts)};
                  }
                  return std::nullopt;
              });
}

QFuture<SignalOutcome> sendSignal(const CollectionContext& context,
                                  RemoteProcessSignal signal,
                                  const ProcessStat& process,
                                  const ServerConfig& server,
                                  bool requesterIsAdmin)
{
    return chain(runSignalScript(context, ProcessSignalScripts::processSignalCommand(signal, process.pid), server,
                                 remoteTimeoutSeconds(server, signalExtraSeconds, signalFloorSeconds),
                                 requesterIsAdmin))
        .then(QtFuture::Launch::Async, [](const CommandOutput& output) -> SignalOutcome {
            if (!output)
                return std::unexpected(output.error());
            return ProcessSignalScripts::readSignalReport(*output);
        });
}

bool processStillMatches(const ProcessStat& live, const ProcessStat& observed)
{
    return live.pid == observed.pid && live.serverName == observed.serverName
        && TextRules::trimmed(live.owner) == TextRules::trimmed(observed.owner)
        && sameUnlessEitherEmpty(live.executable, observed.executable)
        && sameUnlessEitherEmpty(live.command, observed.command);
}

QString processMismatchMessage(const ProcessStat& live, const ProcessStat& observed, const QString& serverName)
{
    return QStringLiteral("Pid %1 on %2 no longer matches the selected row. Expected %3/%4, found %5/%6.")
        .arg(QString::number(observed.pid), serverName, observed.owner, observed.executable, live.owner,
             live.executable);
}

QString terminationSuccessMessage(RemoteProcessSignal signal,
                                  const ProcessStat& process,
                                  const ServerConfig& server,
                                  const std::optional<QString>& pressureSummary,
                                  RemoteProcessTerminationVerification verification)
{
    const QString sent = QStringLiteral("Sent %1 to pid %2 (%3) on %4")
                             .arg(title(signal), QString::number(process.pid), process.executable, server.name);
    QString message;
    switch (verification) {
    case Verification::notRunning:
        message = sent + QStringLiteral("; the PID was not running after verification.");
        break;
    case Verification::stillRunning:
        message = sent + QStringLiteral(", but the PID was still running after verification.");
        break;
    case Verification::unknown:
        message = sent + u'.';
        break;
    }
    if (pressureSummary)
        message += QStringLiteral(" Pressure: ") + *pressureSummary + u'.';
    return message;
}

QFuture<RemoteProcessTerminationResult> terminateProcess(const CollectionContext& context,
                                                         qint64 pid,
                                                         const QString& serverName,
                                                         const QList<ServerConfig>& configuredServers,
                                                         const std::optional<ProcessStat>& observedProcess,
                                                         RemoteProcessSignal signal,
                                                         bool requesterIsAdmin,
                                                         const std::optional<QString>& requesterUsername)
{
    Result outcome;
    const QString name = TextRules::trimmed(serverName).toString();
    outcome.serverName = name;
    outcome.pid = pid;
    outcome.signal = signal;
    outcome.process = observedProcess;

    if (!requesterIsAdmin && !TerminationEligibility::normalizedUsername(requesterUsername)) {
        return readyFuture(refused(outcome, Reason::notAdmin,
                                   QStringLiteral("A requester username is required before non-admin users can "
                                                  "terminate their own remote processes.")));
    }
    if (pid < 2) {
        return readyFuture(
            refused(outcome, Reason::invalidPID,
                    QStringLiteral("Refusing to signal pid %1. Only user workload PIDs greater than 1 are eligible.")
                        .arg(QString::number(pid))));
    }
    if (name.isEmpty()) {
        return readyFuture(refused(outcome, Reason::missingServerName,
                                   QStringLiteral("A configured server name is required before sending a "
                                                  "process signal.")));
    }
    QList<ServerConfig> named;
    for (const ServerConfig& server : configuredServers) {
        if (TextRules::trimmed(server.name) == name)
            named.append(server);
    }
    if (named.isEmpty()) {
        return readyFuture(refused(outcome, Reason::serverNotFound,
                                   QStringLiteral("No configured SSH server named %1 was found.").arg(name)));
    }
    if (named.size() > 1) {
        return readyFuture(refused(outcome, Reason::ambiguousServerName,
                                   QStringLiteral("More than one configured SSH server is named %1. Rename the "
                                                  "servers before terminating processes.")
                                       .arg(name)));
    }
    const ServerConfig& server = named.first();
    outcome.serverName = server.name;
    if (!server.isEnabled) {
        return readyFuture(
            refused(outcome, Reason::serverDisabled,
                    QStringLiteral("Server %1 is disabled; refusing to send a process signal.").arg(server.name)));
    }
    if (observedProcess) {
        if (observedProcess->pid != pid || observedProcess->serverName != server.name) {
            return readyFuture(refused(outcome, Reason::processMismatch,
                                       QStringLiteral("The selected process row does not match pid %1 on server %2.")
                                           .arg(QString::number(pid), server.name)));
        }
        const RemoteProcessTerminationEligibility eligibility = TerminationEligibility::terminationEligibility(
            *observedProcess, server, requesterIsAdmin, requesterUsername);
        if (!eligibility.isEligible)
            return readyFuture(refused(outcome, eligibility));
    } else if (!requesterIsAdmin) {
        return readyFuture(refused(outcome, Reason::notAdmin,
                                   QStringLiteral("A selected process row with owner information is required "
                                                  "before non-admin users can terminate a remote process.")));
    }

    const auto request = std::make_shared<const Request>(
        Request{context, server, requesterIsAdmin, requesterUsername, observedProcess, outcome});
    return chain(collectSignalCandidateProcess(context, pid, server, requesterIsAdmin))
        .then(QtFuture::Launch::Sync,
              [request](const CandidateOutcome& candidate) { return checkLiveProcess(request, candidate); })
        .unwrap();
}

} // namespace kestrov::ProcessTermination
