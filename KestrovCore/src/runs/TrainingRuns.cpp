#include "runs/TrainingRuns.h"

#include "collection/ProcessClassification.h"
#include "json/UUIDText.h"
#include "model/GPULimits.h"
#include "model/GPUTotals.h"
#include "model/StableID.h"
#include "text/CheckedNumber.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrov::TrainingRuns {

namespace {

constexpr double megabytesPerGigabyte = 1024;
constexpr qint64 runAgeSeconds = 3600;
constexpr double metricStepModulus = 100000.0;

constexpr double stalledBelowPercent = 5.0;
constexpr double memoryRiskShare = 0.9;
constexpr double memoryRiskFloorGB = 1.0;

constexpr double activeUtilizationPercent = 10.0;
constexpr double activeMemoryGB = 1.0;
constexpr double degradedBelowPercent = 30.0;

const QString nameSeparator = QStringLiteral(" \u00B7 ");
const QString fallbackNameSuffix = QStringLiteral(" training");

// Daemons of the GPU stack itself, never anybody's work.
constexpr std::array<QStringView, 4> systemExecutables{u"nv-hostengine", u"nvidia-persistenced", u"nvidia-dcgm",
                                                       u"dcgm-exporter"};

constexpr std::array<QStringView, 5> runNameKeys{u"--run_name", u"--run-name", u"--model_name", u"--model-name",
                                                 u"--model"};
constexpr std::array<QStringView, 2> outputFolderKeys{u"--output_dir", u"--output-dir"};

bool isWorkload(ProcessKind kind)
{
    return kind == ProcessKind::training || kind == ProcessKind::gpu || kind == ProcessKind::scheduler
        || kind == ProcessKind::notebook;
}

bool qualifiesForUserRun(const ProcessStat& process)
{
    if (ProcessClassification::isSystemOwner(process.owner))
        return false;
    const QString executable = process.executable.toLower();
    for (QStringView daemon : systemExecutables) {
        if (executable.contains(daemon))
            return false;
    }
    return isWorkload(process.kind);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A set of GPUs summed up.
struct GPUFigures {
    double meanUtilization = 0;
    double usedGB = 0;
    double totalGB = 0;
    double powerW = 0;
};

GPUFigures gpuFigures(const QList<GPUStat>& gpus)
{
    const GPUTotals totals = GPUTotals::of(gpus);
    return GPUFigures{
        .meanUtilization = totals.meanUtilizationPercent(),
        .usedGB = totals.memoryUsedMB / megabytesPerGigabyte,
        .totalGB = totals.memoryTotalMB / megabytesPerGigabyte,
        .powerW = totals.powerDrawW,
    };
}

TrainingMetric metricPoint(const QDateTime& now, double loss, double throughput, double gpuUtilization)
{
    return TrainingMetric{metricStep(now), now, loss, throughput, 0, gpuUtilization};
}

bool holdsGPUMemory(const ProcessStat& process)
{
    return process.gpuMemoryMB.value_or(0) > 0;
}

bool isWork(const ProcessStat& process)
{
    return process.kind == ProcessKind::training || holdsGPUMemory(process);
}

// The group's processes that only start a training and wait for it, holding no GPU memory themselves. A
// parent of a training or GPU process is one when its own command line differs (a shell's "-c", a shell
// script, torchrun over its workers) or when the child holds GPU memory; a process is one when its command
// line carries a training's whole command line after its own program (srun, conda run), whose training a
// scheduler may have started elsewhere in the tree. A training's forked data loaders repeat its command
// line exactly and hold no GPU memory, so they never make it a launcher.
QSet<qint64> launchersIn(const QList<const ProcessStat*>& group, const QHash<qint64, qint64>& parents)
{
    QHash<qint64, const ProcessStat*> byPID;
    for (const ProcessStat* process : group)
        byPID.insert(process->pid, process);
    QSet<qint64> launchers;
    // A bounded walk: a table read while processes come and go may hold a loop.
    constexpr int deepestChain = 64;
    for (const ProcessStat* work : group) {
        if (!isWork(*work))
            continue;
        qint64 pid = work->parentPID;
        for (int depth = 0; depth < deepestChain && pid > 1 && pid != work->pid; ++depth) {
            if (const ProcessStat* parent = byPID.value(pid)) {
                if (!holdsGPUMemory(*parent) && (parent->command != work->command || holdsGPUMemory(*work)))
                    launchers.insert(pid);
            }
            pid = parents.value(pid, 0);
        }
        if (work->kind != ProcessKind::training || work->command.isEmpty())
            continue;
        for (const ProcessStat* other : group) {
            if (other->kind == ProcessKind::training && !holdsGPUMemory(*other) && other->command != work->command
                && other->command.indexOf(work->command, 1) > 0)
                launchers.insert(other->pid);
        }
    }
    return launchers;
}

// The process a user's run is named and identified after: the training process itself, never one that only
// launches it, preferring one that holds GPU memory and then the oldest (the lowest pid: rank 0 of a launcher's
// workers, which writes the log, and the same process on every pass whichever worker is busiest); with no
// training process, the one holding the most GPU memory (the earliest among equals).
const ProcessStat& anchorOf(const QList<const ProcessStat*>& group, const QHash<qint64, qint64>& parents)
{
    const QSet<qint64> launchers = launchersIn(group, parents);
    const ProcessStat* anchor = nullptr;
    for (const ProcessStat* process : group) {
        if (process->kind != ProcessKind::training || launchers.contains(process->pid))
            continue;
        const bool better = !anchor
            || (holdsGPUMemory(*process) != holdsGPUMemory(*anchor) ? holdsGPUMemory(*process)
                                                                    : process->pid < anchor->pid);
        if (better)
            anchor = process;
    }
    if (anchor)
        return *anchor;
    anchor = group.first();
    for (const ProcessStat* process : group) {
        if (process->gpuMemoryMB.value_or(0) > anchor->gpuMemoryMB.value_or(0))
            anchor = process;
    }
    return *anchor;
}

std::optional<QString> firstValue(const QMap<QString, QString>& map, QStringView first, QStringView second)
{
    for (QStringView key : {first, second}) {
        const auto it = map.constFind(key.toString());
        if (it != map.cend())
            return *it;
    }
    return std::nullopt;
}

// The GPUs nvidia-smi placed any of `group` on; all of the server's when it placed none, as then the run may be on
// any of them.
QList<GPUStat> gpusOf(const QList<const ProcessStat*>& group, const QList<GPUStat>& gpus)
{
    QList<GPUStat> held;
    for (const GPUStat& gpu : gpus) {
        if (std::ranges::any_of(group, [&](const ProcessStat* process) { return gpu.holds(*process); }))
            held.append(gpu);
    }
    return held.isEmpty() ? gpus : held;
}

TrainingRun makeUserRun(const ServerConfig& server,
                        const QString& owner,
                        const QList<const ProcessStat*>& group,
                        const QHash<qint64, qint64>& parents,
                        const QList<GPUStat>& gpus,
                        const QDateTime& now)
{
    const ProcessStat& anchor = anchorOf(group, parents);
    const GPUFigures figures = gpuFigures(gpusOf(group, gpus));
    double usedMB = 0;
    for (const ProcessStat* process : group)
        usedMB += process->gpuMemoryMB.value_or(0);
    const double usedGB = usedMB / megabytesPerGigabyte;

    // A mean that cannot be compared (NaN) counts as healthy.
    RunHealth health = figures.meanUtilization < stalledBelowPercent ? RunHealth::stalled : RunHealth::healthy;
    if (usedGB >= std::max(memoryRiskShare * figures.totalGB, memoryRiskFloorGB))
        health = RunHealth::memoryRisk;

    QMap<QString, QString> hyperparameters = parseHyperparameters(anchor.command);
    hyperparameters.insert(anchorPIDKey.toString(), QString::number(anchor.pid));

    TrainingRun run;
    run.id = userRunID(server, owner, anchor.pid);
    run.name = inferRunName(anchor.command, owner, anchor.executable);
    run.serverName = server.name;
    run.framework = remoteFramework.toString();
    run.status = RunStatus::running;
    run.health = health;
    run.startedAt = now.addSecs(-runAgeSeconds);
    run.gpuUtilization = figures.meanUtilization;
    run.vramUsedGB = usedGB;
    run.vramTotalGB = figures.totalGB;
    run.powerDrawW = figures.powerW;
    run.metrics = {metricPoint(now, 0, 0, figures.meanUtilization)};
    run.modelName = firstValue(hyperparameters, u"model", u"model_name");
    run.checkpointPath = firstValue(hyperparameters, u"output_dir", u"output-dir");
    run.hyperparameters = std::move(hyperparameters);
    run.owner = owner;
    return run;
}

// The last "/"-separated piece that is not empty; none when there is none.
std::optional<QString> lastPathPiece(QStringView path)
{
    const QList<QStringView> pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.last().toString();
}

// Where `key` occurs first in `text`, comparing ASCII letters without regard to case.
qsizetype indexOfIgnoringAsciiCase(QStringView text, QStringView key)
{
    const auto lower = [](QChar c) { return c.unicode() < 128 ? c.toLower() : c; };
    for (qsizetype start = 0; start + key.size() <= text.size(); ++start) {
        qsizetype i = 0;
        while (i < key.size() && lower(text[start + i]) == lower(key[i]))
            ++i;
        if (i == key.size())
            return start;
    }
    return -1;
}

// The word that follows `option` (after blanks) where the option first occurs; none when the option
// does not occur, an empty text when nothing follows it.
std::optional<QString> wordAfter(QStringView command, const QString& option)
{
    const qsizetype at = indexOfIgnoringAsciiCase(command, option);
    if (at < 0)
        return std::nullopt;
    qsizetype start = at + option.size();
    while (start < command.size() && isBlank(command[start]))
        ++start;
    qsizetype end = start;
    while (end < command.size() && !isBlank(command[end]))
        ++end;
    return command.sliced(start, end - start).toString();
}

RunHealth serverRunHealth(const QList<GPUStat>& gpus, double meanUtilization)
{
    if (gpus.isEmpty())
        return RunHealth::degraded;
    return meanUtilization < degradedBelowPercent ? RunHealth::degraded : RunHealth::healthy;
}

std::uint64_t processSeed()
{
    static const std::uint64_t seed = QRandomGenerator::system()->generate64();
    return seed;
}

// A 64-bit hash of the key's UTF-8 bytes (FNV-1a over a seeded start, then a final mix so that every
// seed bit reaches every output bit).
std::uint64_t seededHash(const QString& key, std::uint64_t seed)
{
    constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ULL;
    constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
    std::uint64_t h = fnvOffsetBasis ^ seed;
    for (const char c : key.toUtf8())
        h = (h ^ static_cast<unsigned char>(c)) * fnvPrime;
    h ^= seed;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace

QList<TrainingRun> makePerUserRuns(const ServerConfig& server,
                                   const QList<GPUStat>& gpus,
                                   const QList<ProcessStat>& processes,
                                   const QDateTime& now)
{
    // Owners in the order they first appear; the snapshot sorts runs by name later anyway.
    QList<QString> owners;
    QHash<QString, QList<const ProcessStat*>> groups;
    QHash<qint64, qint64> parents;
    for (const ProcessStat& process : processes) {
        parents.insert(process.pid, process.parentPID);
        if (!qualifiesForUserRun(process))
            continue;
        auto group = groups.find(process.owner);
        if (group == groups.end()) {
            owners.append(process.owner);
            group = groups.insert(process.owner, {});
        }
        group->append(&process);
    }
    if (owners.isEmpty())
        return {};

    QList<TrainingRun> runs;
    runs.reserve(owners.size());
    for (const QString& owner : owners)
        runs.append(makeUserRun(server, owner, groups.value(owner), parents, gpus, now));
    std::stable_sort(runs.begin(), runs.end(),
                     [](const TrainingRun& a, const TrainingRun& b) { return a.gpuUtilization > b.gpuUtilization; });
    return runs;
}

QString cappedLogTail(const QString& text)
{
    if (text.size() <= logTailCharacters)
        return text;
    qsizetype from = text.size() - logTailCharacters;
    if (text.at(from).isLowSurrogate())
        ++from;
    const QStringView kept = QStringView(text).sliced(from);
    const auto lineBreak = std::find_if(kept.begin(), kept.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    if (lineBreak != kept.end() && lineBreak + 1 != kept.end())
        return QStringView(lineBreak + 1, kept.end()).toString();
    return kept.toString();
}

std::optional<TrainingRun> makeRun(const ServerConfig& server,
                                   const QList<GPUStat>& gpus,
                                   const QString& logTail,
                                   const ParsedLogSignals& logSignals,
                                   const QList<ProcessStat>& processes,
                                   const QDateTime& now)
{
    const GPUFigures figures = gpuFigures(gpus);
    QList<ProcessStat> workload;
    for (const ProcessStat& process : processes) {
        if (isWorkload(process.kind))
            workload.append(process);
    }
    const bool activeGPUWork = figures.meanUtilization >= activeUtilizationPercent || figures.usedGB >= activeMemoryGB;
    const bool quietLog
        = logSignals.status == RunStatus::idle && !logSignals.loss.has_value() && !logSignals.throughput.has_value();
    const bool trainingLogSignals = !quietLog || !logSignals.warnings.isEmpty();
    if (!trainingLogSignals && !activeGPUWork && workload.isEmpty())
        return std::nullopt;

    const std::optional<QString> logName
        = server.logPaths.isEmpty() ? std::nullopt : lastPathPiece(server.logPaths.first());

    TrainingRun run;
    run.id = runID(server);
    run.name = logName.value_or(server.name + fallbackNameSuffix);
    run.serverName = server.name;
    run.framework = remoteFramework.toString();
    run.status = logSignals.status == RunStatus::idle ? RunStatus::running : logSignals.status;
    run.health = deriveHealth(gpus, logSignals, trainingLogSignals, activeGPUWork, workload);
    run.startedAt = now.addSecs(-runAgeSeconds);
    run.currentLoss = logSignals.loss;
    run.throughput = logSignals.throughput.value_or(0);
    run.gpuUtilization = figures.meanUtilization;
    run.vramUsedGB = figures.usedGB;
    run.vramTotalGB = figures.totalGB;
    run.powerDrawW = figures.powerW;
    run.logTail = logTail;
    run.metrics = metricSeries(logSignals, now, run.throughput, 0, figures.meanUtilization);
    run.hyperparameters = logSignals.hyperparameters;
    run.datasetName = logSignals.datasetName;
    run.modelName = logSignals.modelName;
    run.checkpointPath = logSignals.checkpointPath;
    run.valMetrics = logSignals.valMetrics;
    return run;
}

QUuid userRunID(const ServerConfig& server, const QString& owner, qint64 anchorPID)
{
    return userRunID(server, owner, anchorPID, processSeed());
}

QUuid userRunID(const ServerConfig& server, const QString& owner, qint64 anchorPID, std::uint64_t seed)
{
    const QString key = uuidText(server.id) + u'|' + owner + u'|' + QString::number(anchorPID);
    const std::uint64_t h = seededHash(key, seed);
    std::array<char, 16> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>(h >> (8 * i));
        bytes[8 + i] = static_cast<char>(h >> (56 - 8 * i));
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QUuid runID(const ServerConfig& server)
{
    const QString where = server.logPaths.isEmpty() ? server.name : server.logPaths.first();
    return StableID::uuid(QStringLiteral("run:") + uuidText(server.id) + u':' + where);
}

RunHealth deriveHealth(const QList<GPUStat>& gpus,
                       const ParsedLogSignals& logSignals,
                       bool hasTrainingLogSignals,
                       bool hasActiveGPUWork,
                       const QList<ProcessStat>& workloadProcesses)
{
    if (logSignals.status == RunStatus::stalled)
        return RunHealth::stalled;
    if (logSignals.status == RunStatus::failed)
        return RunHealth::failed;
    const auto any = [&gpus](auto predicate) { return std::any_of(gpus.cbegin(), gpus.cend(), predicate); };
    if (any([](const GPUStat& gpu) { return gpu.temperatureC >= GPULimits::hotCelsius; }))
        return RunHealth::overheating;
    if (any([](const GPUStat& gpu) {
            return gpu.memoryTotalMB > 0 && gpu.memoryUsedMB / gpu.memoryTotalMB >= GPULimits::fullMemoryShare;
        }))
        return RunHealth::memoryRisk;
    if (!hasActiveGPUWork)
        return !workloadProcesses.isEmpty() || hasTrainingLogSignals ? RunHealth::warmingUp : RunHealth::unknown;
    return serverRunHealth(gpus, gpuFigures(gpus).meanUtilization);
}

QMap<QString, QString> parseHyperparameters(const QString& command)
{
    QMap<QString, QString> options;
    const QList<QStringView> words = QStringView(command).split(u' ', Qt::SkipEmptyParts);
    QList<QStringView> tokens;
    for (QStringView word : words) {
        for (QStringView token : word.split(u'\t', Qt::SkipEmptyParts))
            tokens.append(token);
    }
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QStringView token = tokens[i];
        if (!token.startsWith(u"--") || token.size() < 3)
            continue;
        const QStringView body = token.sliced(2);
        const qsizetype equals = body.indexOf(u'=');
        if (equals >= 0) {
            const QStringView key = body.first(equals);
            const QStringView value = body.sliced(equals + 1);
            if (!key.isEmpty() && !value.isEmpty())
                options.insert(key.toString(), value.toString());
        } else if (i + 1 < tokens.size() && !tokens[i + 1].startsWith(u'-')) {
            options.insert(body.toString(), tokens[i + 1].toString());
            ++i;
        }
    }
    return options;
}

QString inferRunName(const QString& command, const QString& owner, const QString& fallbackExe)
{
    const auto named = [&owner](const QString& name) { return owner + nameSeparator + name; };
    for (QStringView key : runNameKeys) {
        for (const QChar joiner : {QChar(u'='), QChar(u' ')}) {
            const std::optional<QString> value = wordAfter(command, key.toString() + joiner);
            if (value && !value->isEmpty())
                return named(*value);
        }
    }
    for (QStringView key : outputFolderKeys) {
        if (const std::optional<QString> value = wordAfter(command, key.toString() + u'=')) {
            if (const std::optional<QString> folder = lastPathPiece(*value))
                return named(*folder);
        }
    }
    return named(lastPathPiece(fallbackExe).value_or(fallbackExe));
}

QList<TrainingMetric> metricSeries(const ParsedLogSignals& logSignals,
                                   const QDateTime& now,
                                   double throughput,
                                   double flopsTFLOPs,
                                   double gpuUtilization)
{
    if (logSignals.lossPoints.isEmpty())
        return {
            TrainingMetric{metricStep(now), now, logSignals.loss.value_or(0), throughput, flopsTFLOPs, gpuUtilization}};
    QList<TrainingMetric> series = logSignals.lossPoints;
    for (TrainingMetric& point : series)
        point.timestamp = now;
    series.last().throughput = throughput;
    series.last().flopsTFLOPs = flopsTFLOPs;
    series.last().gpuUtilization = gpuUtilization;
    return series;
}

qint64 metricStep(const QDateTime& now)
{
    const double seconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    return checkedInt64(std::fmod(seconds, metricStepModulus), 0);
}

} // namespace kestrov::TrainingRuns
