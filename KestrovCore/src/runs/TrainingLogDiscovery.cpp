#include "runs/TrainingLogDiscovery.h"

#include "collection/MarkerSections.h"
#include "collection/TelemetryCommand.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "parsers/RecorderLineParser.h"
#include "parsers/TrainingLogParser.h"
#include "runs/TrainingRuns.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace kestrov {

namespace TrainingLogDiscovery {

namespace {

constexpr double discoveryExtraSeconds = 4;
constexpr double discoveryFloorSeconds = 8;
constexpr qint64 smallestUsablePID = 2;
// 64 recorder lines, each a JSON record that may carry a stack sample.
constexpr qint64 recorderTailBytes = 256 * 1024;
// The adopted side file names one path.
constexpr qint64 adoptedPathBytes = 4096;

constexpr QStringView userStart = u"__USER__";
constexpr QStringView recorderStart = u"__RECORDER__";
constexpr QStringView adoptedStart = u"__ADOPTED__";
constexpr QStringView userEnd = u"__ENDUSER__";
constexpr QStringView recorderEnd = u"__ENDRECORDER__";
constexpr QStringView adoptedEnd = u"__ENDADOPTED__";

bool isBlank(QStringView text)
{
    return TextRules::trimmed(text).isEmpty();
}

enum class BlockKind { user, recorder, adopted };

// The block being read: its kind, its pid (none when the start line did not end in a number) and its
// lines so far.
struct OpenBlock {
    BlockKind kind = BlockKind::user;
    std::optional<qint64> pid;
    QStringList lines;
};

void closeBlock(std::optional<OpenBlock>& block, PerUserLogTails& tails)
{
    if (!block)
        return;
    const QString text = block->lines.join(u'\n');
    if (block->pid && !isBlank(text)) {
        switch (block->kind) {
        case BlockKind::user:
            tails.user.insert(*block->pid, text);
            break;
        case BlockKind::recorder:
            tails.recorder.insert(*block->pid, text);
            break;
        case BlockKind::adopted:
            tails.adopted.insert(*block->pid, TextRules::trimmed(text).toString());
            break;
        }
    }
    block.reset();
}

std::optional<BlockKind> startedBlock(QStringView line, QStringView& rest)
{
    for (const auto& [marker, kind] :
         {std::pair{userStart, BlockKind::user}, std::pair{recorderStart, BlockKind::recorder},
          std::pair{adoptedStart, BlockKind::adopted}}) {
        if (line.startsWith(marker)) {
            rest = line.sliced(marker.size());
            return kind;
        }
    }
    return std::nullopt;
}

// The logSignals of a run that has recorder data but no log: nothing read, the run's own status.
ParsedLogSignals signalsWithoutLog(RunStatus status)
{
    ParsedLogSignals logSignals;
    logSignals.status = status;
    return logSignals;
}

bool warnsOfNaN(const ParsedLogSignals& logSignals)
{
    return std::any_of(logSignals.warnings.cbegin(), logSignals.warnings.cend(),
                       [](const QString& warning) { return warning.contains(u"nan", Qt::CaseInsensitive); });
}

// The lines of the discovery script; the pid list goes into the loop header.
//
// What differs from reading whatever a path names: the script may run as root (sudo), and the paths
// it looks at are the process owner's to choose (links in the working folder, the file the process
// writes to, wandb's folders). So a log candidate that is a symbolic link, or whose file another
// account owns, is never a candidate, and the chosen file is checked again once opened (its owner),
// so that swapping it for a link between the choice and the read gains nothing. Recorder files are
// read only when the file opened lies in the owner's recorder folder.
//
// Every read is cut by bytes before lines: a file without line feeds is one line to "tail -n".
QStringList scriptLines(const QString& pidList)
{
    const QString logBytes = QString::number(TrainingRuns::logTailBytes);
    const QString recorderBytes = QString::number(recorderTailBytes);
    const QString adoptedBytes = QString::number(adoptedPathBytes);
    return {
        QStringLiteral("set +e"),
        markerTokenLine(),
        QStringLiteral("consider() {"),
        QStringLiteral("f=\"$1\""),
        QStringLiteral("[ -n \"$f\" ] || return"),
        QStringLiteral("[ -L \"$f\" ] && return"),
        QStringLiteral("[ -r \"$f\" ] || return"),
        QStringLiteral("[ -f \"$f\" ] || return"),
        QStringLiteral("[ -n \"$OWNER_UID\" ] && [ \"$(stat -c %u \"$f\" 2>/dev/null)\" = \"$OWNER_UID\" ] || return"),
        QStringLiteral("mt=$(stat -c %Y \"$f\" 2>/dev/null)"),
        QStringLiteral("[ -n \"$mt\" ] || return"),
        QStringLiteral("if [ \"$mt\" -gt \"$BEST_MT\" ] 2>/dev/null; then"),
        QStringLiteral("BEST=\"$f\"; BEST_MT=\"$mt\""),
        QStringLiteral("fi"),
        QStringLiteral("}"),
        QStringLiteral("inrecorder() {"),
        QStringLiteral("f=\"$1\"; shift"),
        QStringLiteral("{ [ -f /dev/fd/3 ] && case \"$(readlink /dev/fd/3 2>/dev/null)\" in \"$RREAL\"/*) \"$@\" <&3 "
                       ";; esac; } 2>/dev/null 3<\"$f\""),
        QStringLiteral("}"),
        QStringLiteral("for PID in ") + pidList + QStringLiteral("; do"),
        QStringLiteral("printf '__USER__%s %s\\n' \"$PID\" \"$kestrov_mark\""),
        QStringLiteral("CWD=$(readlink -f \"/proc/$PID/cwd\" 2>/dev/null)"),
        QStringLiteral("OWNER=$(stat -c %U \"/proc/$PID\" 2>/dev/null)"),
        QStringLiteral("OWNER_UID=$(stat -c %u \"/proc/$PID\" 2>/dev/null)"),
        QStringLiteral("HOMEDIR=$(getent passwd \"$OWNER\" 2>/dev/null | awk -F: '{print $6}')"),
        QStringLiteral("BEST=\"\""),
        QStringLiteral("BEST_MT=0"),
        QStringLiteral("for fd in 1 2; do"),
        QStringLiteral("target=$(readlink -f \"/proc/$PID/fd/$fd\" 2>/dev/null)"),
        QStringLiteral("case \"$target\" in"),
        QStringLiteral("/dev/*|''|*\"pipe:\"*|*\"socket:\"*) ;;"),
        QStringLiteral("*) consider \"$target\" ;;"),
        QStringLiteral("esac"),
        QStringLiteral("done"),
        QStringLiteral("if [ -n \"$CWD\" ]; then"),
        QStringLiteral("consider \"$CWD/wandb/latest-run/files/output.log\""),
        QStringLiteral("for d in \"$CWD\" \"$CWD/logs\" \"$CWD/outputs\"; do"),
        QStringLiteral("[ -d \"$d\" ] || continue"),
        QStringLiteral("while IFS= read -r f; do"),
        QStringLiteral("consider \"$f\""),
        QStringLiteral("done < <(find \"$d\" -maxdepth 1 -type f \\( -name '*.log' -o -name '*.out' -o -name '*.err' "
                       "\\) -printf '%T@ %p\\n' 2>/dev/null | sort -nr | head -10 | awk '{ $1=\"\"; sub(/^ /,\"\"); "
                       "print }')"),
        QStringLiteral("done"),
        QStringLiteral("fi"),
        QStringLiteral("if [ -n \"$HOMEDIR\" ]; then"),
        QStringLiteral("consider \"$HOMEDIR/wandb/latest-run/files/output.log\""),
        QStringLiteral("fi"),
        QStringLiteral("if [ -n \"$BEST\" ]; then"),
        QStringLiteral("{ [ -f /dev/fd/3 ] && [ \"$(stat -L -c %u /dev/fd/3 2>/dev/null)\" = \"$OWNER_UID\" ] && tail "
                       "-c ")
            + logBytes + QStringLiteral(" <&3 | tail -n 200; } 2>/dev/null 3<\"$BEST\""),
        QStringLiteral("fi"),
        QStringLiteral("printf '\\n__ENDUSER__ %s\\n' \"$kestrov_mark\""),
        QStringLiteral("printf '__RECORDER__%s %s\\n' \"$PID\" \"$kestrov_mark\""),
        QStringLiteral("RDIR=\"/var/lib/oriv-danth/training/$OWNER\""),
        QStringLiteral("RREAL=$(readlink -f \"$RDIR\" 2>/dev/null)"),
        QStringLiteral("if [ -n \"$OWNER\" ] && [ -d \"$RDIR\" ] && [ -n \"$RREAL\" ]; then"),
        QStringLiteral("RBEST=$(find \"$RDIR\" -maxdepth 1 -type f -name \"${PID}-*.log\" -printf '%T@ %p\\n' "
                       "2>/dev/null | sort -nr | head -1 | awk '{ $1=\"\"; sub(/^ /,\"\"); print }')"),
        QStringLiteral("if [ -n \"$RBEST\" ]; then"),
        QStringLiteral("inrecorder \"$RBEST\" tail -c ") + recorderBytes + QStringLiteral(" | tail -n 64"),
        QStringLiteral("fi"),
        QStringLiteral("fi"),
        QStringLiteral("printf '\\n__ENDRECORDER__ %s\\n' \"$kestrov_mark\""),
        QStringLiteral("printf '__ADOPTED__%s %s\\n' \"$PID\" \"$kestrov_mark\""),
        QStringLiteral("if [ -n \"$OWNER\" ] && [ -d \"$RDIR\" ] && [ -n \"$RREAL\" ]; then"),
        QStringLiteral("AF=$(find \"$RDIR\" -maxdepth 1 -type f -name \"${PID}-*.adopted\" 2>/dev/null | head -1)"),
        QStringLiteral("[ -n \"$AF\" ] && inrecorder \"$AF\" head -c ") + adoptedBytes,
        QStringLiteral("fi"),
        QStringLiteral("printf '\\n__ENDADOPTED__ %s\\n' \"$kestrov_mark\""),
        QStringLiteral("done"),
    };
}

} // namespace

std::optional<qint64> anchorPID(const TrainingRun& run)
{
    for (const QString& key : {TrainingRuns::anchorPIDKey.toString(), QStringLiteral("pid")}) {
        const auto value = run.hyperparameters.constFind(key);
        if (value == run.hyperparameters.cend())
            continue;
        const std::optional<qint64> pid = TextRules::readInt64(*value);
        if (pid && *pid >= smallestUsablePID)
            return pid;
    }
    return std::nullopt;
}

QString perUserLogDiscoveryCommand(const QList<qint64>& pids)
{
    QStringList pidWords;
    pidWords.reserve(pids.size());
    for (const qint64 pid : pids)
        pidWords << ShellQuote::quotedIfNeeded(QString::number(pid));
    return scriptLines(pidWords.join(u' ')).join(u'\n');
}

PerUserLogTails parsePerUserLogTails(const QString& output)
{
    PerUserLogTails tails;
    std::optional<OpenBlock> block;
    MarkerTokenGate gate;
    for (QStringView line : QStringView(output).split(u'\n')) {
        QStringView token;
        const QStringView marker = MarkerTokenGate::split(TextRules::trimmed(line), token);
        QStringView rest;
        const std::optional<BlockKind> kind = startedBlock(marker, rest);
        if (kind && gate.admits(token)) {
            closeBlock(block, tails);
            block = OpenBlock{*kind, TextRules::readInt64(rest), {}};
        } else if ((marker == userEnd || marker == recorderEnd || marker == adoptedEnd) && gate.admits(token)) {
            closeBlock(block, tails);
        } else if (block) {
            block->lines.append(line.toString());
        }
    }
    closeBlock(block, tails);
    return tails;
}

TrainingRun updatedRun(const TrainingRun& run, qint64 pid, const PerUserLogTails& tails, const QDateTime& now)
{
    const QString logText = TrainingRuns::cappedLogTail(tails.user.value(pid));
    const QString recorderText = tails.recorder.value(pid);
    const bool hasLog = !isBlank(logText);
    const bool hasRecorder = !isBlank(recorderText);
    if (!hasLog && !hasRecorder)
        return run;

    const ParsedLogSignals logSignals
        = hasLog ? TrainingLogParser::parse(logText, [now] { return now; }) : signalsWithoutLog(run.status);
    const QList<RecorderLogPoint> points
        = hasRecorder ? RecorderLineParser::parse(recorderText) : QList<RecorderLogPoint>();
    std::optional<RecorderLogPoint> snapshot;
    std::optional<StackFrame> stack;
    for (auto point = points.crbegin(); point != points.crend(); ++point) {
        if (!snapshot && point->phase == u"snapshot")
            snapshot = *point;
        if (!stack && point->pySpy && !point->pySpy->isEmpty())
            stack = point->pySpy->first();
    }
    const DCGMSample* dcgm = snapshot && snapshot->dcgm ? &*snapshot->dcgm : nullptr;
    const std::optional<QString> adopted = TextRules::trimmedOrAbsent(
        tails.adopted.contains(pid) ? std::optional<QString>(tails.adopted.value(pid)) : std::nullopt);

    TrainingRun updated = run;
    if (logSignals.status == RunStatus::stalled || logSignals.status == RunStatus::failed)
        updated.status = logSignals.status;
    if (logSignals.status == RunStatus::failed)
        updated.health = RunHealth::failed;
    else if (warnsOfNaN(logSignals))
        updated.health = RunHealth::degraded;
    updated.currentLoss = logSignals.loss ? logSignals.loss : run.currentLoss;
    updated.throughput = logSignals.throughput.value_or(run.throughput);
    if (dcgm && dcgm->tflopsAchieved)
        updated.flopsTFLOPs = *dcgm->tflopsAchieved;
    if (snapshot && snapshot->gpuUtil)
        updated.gpuUtilization = *snapshot->gpuUtil;
    if (snapshot && snapshot->powerW)
        updated.powerDrawW = *snapshot->powerW;
    if (hasLog)
        updated.logTail = logText;
    updated.metrics = TrainingRuns::metricSeries(logSignals, now, logSignals.throughput.value_or(0),
                                                 updated.flopsTFLOPs, updated.gpuUtilization);
    updated.hyperparameters.remove(TrainingRuns::anchorPIDKey.toString());
    for (auto entry = logSignals.hyperparameters.cbegin(); entry != logSignals.hyperparameters.cend(); ++entry) {
        // Values from the command line win over what the log prints.
        if (!updated.hyperparameters.contains(entry.key()))
            updated.hyperparameters.insert(entry.key(), entry.value());
    }
    updated.datasetName = logSignals.datasetName ? logSignals.datasetName : run.datasetName;
    updated.modelName = logSignals.modelName ? logSignals.modelName : run.modelName;
    updated.checkpointPath = logSignals.checkpointPath ? logSignals.checkpointPath : run.checkpointPath;
    if (!logSignals.valMetrics.isEmpty())
        updated.valMetrics = logSignals.valMetrics;
    updated.dcgmTFLOPsAchieved = updated.dcgmTFLOPsPeak = updated.dcgmTensorActive = updated.dcgmFP32Active
        = updated.dcgmDRAMActive = std::nullopt;
    if (dcgm) {
        updated.dcgmTFLOPsAchieved = dcgm->tflopsAchieved;
        updated.dcgmTFLOPsPeak = dcgm->tflopsPeak;
        updated.dcgmTensorActive = dcgm->tensorActive;
        updated.dcgmFP32Active = dcgm->fp32Active;
        updated.dcgmDRAMActive = dcgm->dramActive;
    }
    updated.recorderLogPath = hasRecorder ? std::optional<QString>(recorderLogPathPattern.toString()) : std::nullopt;
    updated.adoptedFromPath = adopted;
    updated.lastStackSample = stack;
    updated.lastRecorderPointAt = snapshot ? std::optional<QDateTime>(snapshot->t) : std::nullopt;
    updated.recorderPoints = points;
    return updated;
}

QList<TrainingRun> applyLogTails(const QList<TrainingRun>& runs, const PerUserLogTails& tails, const QDateTime& now)
{
    if (tails.user.isEmpty() && tails.recorder.isEmpty())
        return runs;
    QList<TrainingRun> updated = runs;
    for (TrainingRun& run : updated) {
        if (const std::optional<qint64> pid = anchorPID(run))
            run = updatedRun(run, *pid, tails, now);
        run.hyperparameters.remove(TrainingRuns::anchorPIDKey.toString());
    }
    return updated;
}

} // namespace TrainingLogDiscovery

QFuture<QList<TrainingRun>> enrichPerUserRunsWithLogs(const CollectionContext& context,
                                                      const ServerConfig& server,
                                                      const QList<TrainingRun>& runs,
                                                      const QDateTime& now)
{
    using namespace TrainingLogDiscovery;
    QList<qint64> pids;
    for (const TrainingRun& run : runs) {
        if (const std::optional<qint64> pid = anchorPID(run))
            pids.append(*pid);
    }
    if (pids.isEmpty())
        return readyFuture(runs);
    return chain(runTelemetryCommand(context, perUserLogDiscoveryCommand(pids), server,
                                     remoteTimeoutSeconds(server, discoveryExtraSeconds, discoveryFloorSeconds)))
        .then(QtFuture::Launch::Async, [runs, now](const CommandOutput& output) {
            // A discovery that could not run costs the runs nothing but their logs.
            if (!output)
                return runs;
            return applyLogTails(runs, parsePerUserLogTails(*output), now);
        });
}

} // namespace kestrov
