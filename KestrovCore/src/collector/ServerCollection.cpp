#include "collector/ServerCollection.h"

#include "access/LoginRetention.h"
#include "access/SSHAccessCollector.h"
#include "agent/AgentExport.h"
#include "alerts/CollectorLabEvents.h"
#include "alerts/ThresholdAlerts.h"
#include "collection/ProcessClassification.h"
#include "collection/TelemetryCommand.h"
#include "collector/TelemetryBundleCommand.h"
#include "collector/TelemetrySection.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "network/DirectNetworkSummary.h"
#include "network/IPGeoClassifier.h"
#include "parsers/CPUThermalParser.h"
#include "parsers/DiskIOParser.h"
#include "parsers/GPUProcessStatParser.h"
#include "parsers/LoadAvgParser.h"
#include "parsers/NVIDIASMIParser.h"
#include "parsers/ProcessStatParser.h"
#include "parsers/TrainingLogParser.h"
#include "runs/TrainingLogDiscovery.h"
#include "runs/TrainingRuns.h"
#include "text/RandomToken.h"

#include <QHash>

#include <atomic>
#include <memory>

namespace kestrov::ServerCollection {

namespace {

constexpr double bundleExtraSeconds = 8;
constexpr double bundleFloorSeconds = 12;
constexpr double diskSectorBytes = 512.0;
constexpr double diskIntervalSeconds = 1.0;

// What a server's bundle says once parsed, and what the rules made of it so far. Each step of the
// pass fills its part in turn and the steps never overlap, so it needs no lock.
struct ServerWork {
    CollectionContext context;
    ServerConfig server;
    QDateTime now;
    TelemetryBundleResult bundle;
    QString logTail;
    QList<GPUStat> gpus;
    QList<ProcessStat> processes;
    ParsedLogSignals logSignals;
    std::optional<SystemSensors> sensors;
    // The sensors read by their own script when the bundle carried no sensor section.
    QFuture<std::optional<SystemSensors>> sensorsApart;
    QList<TrainingRun> runs;
    QList<KestrovAlert> alerts;
    QList<LabEvent> labEvents;
    std::optional<NetworkSummary> network;
};

using Work = std::shared_ptr<ServerWork>;

bool hasCapability(const ServerConfig& server, const char* capability)
{
    return server.agentCapabilities.contains(QLatin1StringView(capability));
}

// An agent-enabled server reports only what its capabilities name, wherever its text came from.
bool gated(const ServerConfig& server, const char* capability)
{
    return server.agentEnabled && !hasCapability(server, capability);
}

QList<ProcessStat> readProcesses(const ServerConfig& server,
                                 const TelemetryBundle& sections,
                                 const QString& passToken,
                                 const QDateTime& now)
{
    if (gated(server, "processTable"))
        return {};
    QHash<qint64, GPUProcessStat> gpuProcessByPID;
    for (const GPUProcessStat& gpuProcess :
         GPUProcessStatParser::parse(sectionText(sections, TelemetrySection::gpuProcesses))) {
        if (!gpuProcessByPID.contains(gpuProcess.pid))
            gpuProcessByPID.insert(gpuProcess.pid, gpuProcess);
    }
    const QString table = sectionText(sections, TelemetrySection::processes);
    QList<ProcessStat> parsed = ProcessStatParser::parse(table, server.name, now);
    ProcessClassification::PassProcesses pass{passToken, {server.loginName()}, passProcessIDs(table, passToken)};
    if (server.sudoEnabled)
        pass.owners.insert(QStringLiteral("root"));
    QList<ProcessStat> processes;
    processes.reserve(parsed.size());
    for (ProcessStat& process : parsed) {
        if (ProcessClassification::isPassHelperProcess(process, pass))
            continue;
        const auto gpuProcess = gpuProcessByPID.constFind(process.pid);
        processes.append(gpuProcess == gpuProcessByPID.cend() ? std::move(process) : process.mergingGPU(*gpuProcess));
    }
    return processes;
}

std::optional<SystemSensors>
readSensors(const ServerConfig& server, const TelemetryBundle& sections, const QDateTime& now)
{
    SystemSensors sensors;
    sensors.serverName = server.name;
    sensors.capturedAt = now;
    sensors.cpuTemperatures = CPUThermalParser::parse(sectionText(sections, TelemetrySection::cpuThermal));
    sensors.diskIO
        = DiskIOParser::parse(sectionText(sections, TelemetrySection::diskIO), diskSectorBytes, diskIntervalSeconds);
    sensors.loadAverage = LoadAvgParser::parse(sectionText(sections, TelemetrySection::loadAvg));
    if (sensors.cpuTemperatures.isEmpty() && sensors.diskIO.isEmpty() && sensors.loadAverage.isEmpty())
        return std::nullopt;
    return sensors;
}

bool carriesSensors(const TelemetryBundle& sections)
{
    return sections.contains(TelemetrySection::cpuThermal) || sections.contains(TelemetrySection::diskIO)
        || sections.contains(TelemetrySection::loadAvg);
}

// An agent may send a bundle without the sensor sections the script prints; the server still has
// them, and they are read as the script reads them. A script that fails leaves the server without
// sensors, as a script bundle without readings does.
QFuture<std::optional<SystemSensors>> readSensorsApart(const Work& work)
{
    return chain(runTelemetryCommand(work->context, sensorsCommand(), work->server,
                                     remoteTimeoutSeconds(work->server, bundleExtraSeconds, bundleFloorSeconds)))
        .then(QtFuture::Launch::Async,
              [server = work->server, now = work->now](const CommandOutput& output) -> std::optional<SystemSensors> {
                  if (!output)
                      return std::nullopt;
                  return readSensors(server, parseTelemetryBundle(*output), now);
              });
}

// Cuts and parses the bundle; starts the sensors' own script when the bundle carried none of them.
// Runs on a pool thread.
Work parseBundle(Work work)
{
    const ServerConfig& server = work->server;
    const TelemetryBundle sections = parseTelemetryBundle(work->bundle.output);
    if (!gated(server, "gpuTelemetry"))
        work->gpus = NVIDIASMIParser::parseCSV(sectionText(sections, TelemetrySection::gpu));
    work->processes = readProcesses(server, sections, work->bundle.passToken, work->now);
    work->logTail = TrainingRuns::cappedLogTail(sectionText(sections, TelemetrySection::log));
    const QDateTime now = work->now;
    work->logSignals = TrainingLogParser::parse(work->logTail, [now] { return now; });
    if (carriesSensors(sections)) {
        work->sensors = readSensors(server, sections, now);
        work->sensorsApart = readyFuture(std::optional<SystemSensors>());
    } else {
        work->sensorsApart = readSensorsApart(work);
    }
    return work;
}

// The first run with the highest GPU utilisation.
std::optional<TrainingRun> primaryRun(const QList<TrainingRun>& runs)
{
    std::optional<TrainingRun> primary;
    for (const TrainingRun& run : runs) {
        if (!primary || run.gpuUtilization > primary->gpuUtilization)
            primary = run;
    }
    return primary;
}

// Runs, alerts and lab events from the parsed bundle and the log-enriched runs. Runs on a pool thread.
Work applyRules(Work work)
{
    const ServerConfig& server = work->server;
    std::optional<TrainingRun> primary = primaryRun(work->runs);
    if (!primary) {
        primary
            = TrainingRuns::makeRun(server, work->gpus, work->logTail, work->logSignals, work->processes, work->now);
        if (primary)
            work->runs = {*primary};
    }
    work->alerts = ThresholdAlerts::makeAlerts(server, primary, work->runs, work->logSignals, work->gpus,
                                               work->processes, work->now);
    if (work->bundle.labEvents) {
        for (const LabEvent& event : *work->bundle.labEvents)
            work->labEvents.append(event.withServerName(server.name));
    } else {
        work->labEvents = CollectorLabEvents::makeLabEvents(server, work->alerts, work->processes, work->now);
    }
    return work;
}

// The network summary the agent sent, or the one the server's own sampling gives (none on error): the
// sample started beside the bundle when there is one, else one started now. Runs beside the log
// discovery; neither waits for the other.
QFuture<std::optional<NetworkSummary>> readNetwork(const Work& work,
                                                   const std::optional<QFuture<CommandOutput>>& sample)
{
    if (work->bundle.networkSummary)
        return readyFuture(work->bundle.networkSummary);
    const auto summary = [](const NetworkSummaryOutcome& network) -> std::optional<NetworkSummary> {
        if (!network)
            return std::nullopt;
        return *network;
    };
    if (!sample) {
        return chain(collectDirectNetworkSummary(work->context, work->server, work->processes, work->now))
            .then(QtFuture::Launch::Sync, summary);
    }
    return chain(*sample).then(
        QtFuture::Launch::Async,
        [name = work->server.name, processes = work->processes, now = work->now](const CommandOutput& output) {
            if (!output)
                return std::optional<NetworkSummary>();
            return std::optional<NetworkSummary>(directNetworkSummary(name, *output, processes, now));
        });
}

template <class Record>
std::optional<Record> namedIfUnnamed(std::optional<Record> record, const QString& name)
{
    if (record && record->serverName.isEmpty())
        record->serverName = name;
    return record;
}

ServerCollectionResult assemble(const ServerWork& work, const ServerAccessData& accessData)
{
    const ServerConfig& server = work.server;
    const TelemetryBundleResult& bundle = work.bundle;
    ServerCollectionResult result;
    result.summary.id = server.id;
    result.summary.name = server.name;
    result.summary.host = server.host;
    result.summary.state = work.gpus.isEmpty() ? ServerConnectionState::degraded : ServerConnectionState::connected;
    result.summary.gpus = work.gpus;
    result.summary.activeRuns = work.runs.size();
    result.summary.lastSeen = work.now;
    result.runs = work.runs;
    result.alerts = work.alerts;
    result.processes = work.processes;
    // Whether the agent's usage counts depends on the capability alone, agent enabled or not.
    if (bundle.usageSummary && hasCapability(server, "usageSummaries"))
        result.usageSummaries = {bundle.usageSummary->withServerName(server.name)};
    // Login data travels only inside a network summary; without one it is dropped.
    if (work.network) {
        const SSHAccessResult& access = accessData.access;
        result.networkSummaries
            = {work.network
                   ->withSSHEvents(access.events, access.serverIP, access.rawLog, access.status, accessData.retention)
                   .withServerName(server.name)};
    }
    if (bundle.agentStatus)
        result.agentStatuses = {bundle.agentStatus->withServerName(server.name)};
    result.labEvents = work.labEvents;
    if (bundle.labEventStore)
        result.labEventStores = {bundle.labEventStore->withServerName(server.name)};
    result.sensors = work.sensors;
    result.recorderHealth = namedIfUnnamed(bundle.recorderHealth, server.name);
    result.modelManager = namedIfUnnamed(bundle.modelManager, server.name);
    return result;
}

// The access side: the access data, then the retention append with the server's own country, unless
// the server's collection has failed by then.
QFuture<ServerAccessData> startAccessSide(const CollectionContext& context,
                                          const ServerConfig& server,
                                          const std::shared_ptr<std::atomic_bool>& abandoned)
{
    return chain(collectSSHAuthAndServerIP(context, server))
        .then(QtFuture::Launch::Sync,
              [context, server, abandoned](const SSHAccessResult& access) -> QFuture<ServerAccessData> {
                  if (abandoned->load())
                      return readyFuture(ServerAccessData{access, std::nullopt});
                  std::optional<QString> country;
                  if (access.serverIP)
                      country = classifyRemoteAddr(*access.serverIP).countryCode;
                  return chain(persistRetention(context, access.events, country, server))
                      .then(QtFuture::Launch::Sync, [access](const std::optional<RetentionStats>& retention) {
                          return ServerAccessData{access, retention};
                      });
              })
        .unwrap();
}

QFuture<TelemetryBundleOutcome> runBundleScript(const CollectionContext& context, const ServerConfig& server)
{
    // Fresh for every pass, so no process outside it can carry the token ahead of time.
    const QString passToken = RandomToken::make();
    return chain(runTelemetryCommand(context, telemetryBundleCommand(server, passToken), server,
                                     remoteTimeoutSeconds(server, bundleExtraSeconds, bundleFloorSeconds)))
        .then(QtFuture::Launch::Sync, [passToken](const CommandOutput& output) -> TelemetryBundleOutcome {
            if (!output)
                return std::unexpected(TelemetryBundleError{output.error()});
            TelemetryBundleResult bundle;
            bundle.output = *output;
            bundle.passToken = passToken;
            return bundle;
        });
}

} // namespace

QFuture<TelemetryBundleOutcome> collectTelemetryBundle(const CollectionContext& context, const ServerConfig& server)
{
    if (!server.agentEnabled)
        return runBundleScript(context, server);
    return chain(collectAgentExport(context, server))
        .then(QtFuture::Launch::Sync,
              [context, server](const AgentExportOutcome& agent) -> QFuture<TelemetryBundleOutcome> {
                  if (agent)
                      return readyFuture(TelemetryBundleOutcome(*agent));
                  if (agent.error().kind != AgentTransportError::Kind::unreachable)
                      return readyFuture(TelemetryBundleOutcome(std::unexpected(TelemetryBundleError{agent.error()})));
                  return runBundleScript(context, server);
              })
        .unwrap();
}

QFuture<ServerCollectionResult> collectFromBundle(const CollectionContext& context,
                                                  const ServerConfig& server,
                                                  const TelemetryBundleResult& bundle,
                                                  const QDateTime& now,
                                                  const QFuture<ServerAccessData>& access,
                                                  const std::optional<QFuture<CommandOutput>>& networkSample)
{
    auto work = std::make_shared<ServerWork>(
        ServerWork{context, server, now, bundle, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}});
    return chain(readyFuture(std::move(work)))
        .then(QtFuture::Launch::Async,
              [networkSample](Work work) {
                  parseBundle(work);
                  const QList<TrainingRun> perUser
                      = TrainingRuns::makePerUserRuns(work->server, work->gpus, work->processes, work->now);
                  // Both reads need the bundle's processes and nothing of each other: they run side by side.
                  const QFuture<std::optional<NetworkSummary>> network = readNetwork(work, networkSample);
                  return chain(enrichPerUserRunsWithLogs(work->context, work->server, perUser, work->now))
                      .then(QtFuture::Launch::Async,
                            [work, network](const QList<TrainingRun>& runs) {
                                work->runs = runs;
                                applyRules(work);
                                return chain(network).then(QtFuture::Launch::Sync,
                                                           [work](const std::optional<NetworkSummary>& summary) {
                                                               work->network = summary;
                                                               return work;
                                                           });
                            })
                      .unwrap();
              })
        .unwrap()
        .then(QtFuture::Launch::Sync,
              [](Work work) {
                  return chain(work->sensorsApart)
                      .then(QtFuture::Launch::Sync, [work](const std::optional<SystemSensors>& sensors) {
                          if (sensors)
                              work->sensors = sensors;
                          return work;
                      });
              })
        .unwrap()
        .then(QtFuture::Launch::Sync,
              [access](Work work) {
                  return chain(access).then(QtFuture::Launch::Sync, [work](const ServerAccessData& accessData) {
                      return assemble(*work, accessData);
                  });
              })
        .unwrap();
}

QFuture<ServerCollectionResult> collectServer(const CollectionContext& context, const ServerConfig& server)
{
    const QDateTime now = context.clock();
    const auto abandoned = std::make_shared<std::atomic_bool>(false);
    const QFuture<ServerAccessData> access = startAccessSide(context, server, abandoned);
    // A server read by its script has no agent to send a network summary: its own sample needs nothing
    // of the bundle to start, only to be read (the sockets' owners), so it runs beside the bundle.
    std::optional<QFuture<CommandOutput>> networkSample;
    if (!server.agentEnabled)
        networkSample = sampleDirectNetwork(context, server);
    return chain(collectTelemetryBundle(context, server))
        .then(QtFuture::Launch::Sync,
              [context, server, now, access, abandoned, networkSample](const TelemetryBundleOutcome& bundle) {
                  if (bundle)
                      return collectFromBundle(context, server, *bundle, now, access, networkSample);
                  // The access side is not cut short: a command it is running ends first, and the
                  // entry waits for it (and for the network sample); only the step after that is skipped.
                  abandoned->store(true);
                  const QString message = description(bundle.error());
                  const QFuture<CommandOutput> sample = networkSample.value_or(readyFuture(CommandOutput(QString())));
                  return chain(access)
                      .then(QtFuture::Launch::Sync,
                            [server, message, now, sample](const ServerAccessData&) {
                                return chain(sample).then(
                                    QtFuture::Launch::Sync, [server, message, now](const CommandOutput&) {
                                        return ServerCollectionResult::failure(server, message, now);
                                    });
                            })
                      .unwrap()
                      .future();
              })
        .unwrap()
        .onCanceled([server, clock = context.clock] {
            // No step cancels; this only answers for a step that dropped its promise, so the pass still
            // accounts for every server.
            return ServerCollectionResult::failure(
                server, QStringLiteral("The collection of this server stopped before it finished."), clock());
        });
}

} // namespace kestrov::ServerCollection
