#include "detectors/AnomalyDetector.h"

#include "detectors/RunEventFacts.h"
#include "text/NumberText.h"
#include "time/Clock.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrov {

namespace {

constexpr double stallUtilizationBelow = 5.0;
constexpr double stallMemoryAboveGB = 1.0;
constexpr int streakNeeded = 3;
constexpr double stallSpacingSeconds = 600;
constexpr double ncclUtilizationAbove = 5.0;
constexpr double ncclSpacingSeconds = 300;
constexpr qsizetype divergenceHistoryNeeded = 8;
constexpr qsizetype divergenceWindow = 10;
constexpr double divergenceFactor = 5;
constexpr qsizetype divergenceRearmWindow = 5;
constexpr double divergenceRearmFactor = 2;
constexpr qsizetype throughputPeakWindow = 10;
constexpr double throughputPeakNeeded = 10;
constexpr double throughputCollapseBelow = 0.3;
constexpr double throughputRearmAbove = 0.7;
constexpr double memoryFireAbove = 0.95;
constexpr double memoryRearmBelow = 0.90;
constexpr qsizetype logTailInContext = 800;

const QRegularExpression& oomPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?i)cuda out of memory|\\bOut of memory\\b|RuntimeError: CUDA"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& nanLossPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?i)\\bnan\\b.*?\\bloss\\b|\\bloss\\b.*?\\bnan\\b"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

template <typename T>
void keepNewest(QList<T>& list, qsizetype limit)
{
    if (list.size() > limit)
        list.remove(0, list.size() - limit);
}

double mean(const QList<double>& values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0.0) / static_cast<double>(values.size());
}

bool spacedEnough(const std::optional<QDateTime>& last, const QDateTime& now, double seconds)
{
    return !last || secondsBetween(*last, now) > seconds;
}

QString stackTop(const TrainingRun& run)
{
    if (!run.lastStackSample || run.lastStackSample->frames.isEmpty())
        return {};
    return run.lastStackSample->frames.first();
}

QMap<QString, LabDanthEventValue> anomalyContext(const TrainingRun& run)
{
    QMap<QString, LabDanthEventValue> context = RunEventFacts::runContext(run);
    context.insert(QStringLiteral("currentLoss"), RunEventFacts::optionalDouble(run.currentLoss));
    context.insert(QStringLiteral("flopsTFLOPs"), LabDanthEventValue::fromDouble(run.flopsTFLOPs));
    context.insert(QStringLiteral("dcgmTFLOPsAchieved"), RunEventFacts::optionalDouble(run.dcgmTFLOPsAchieved));
    context.insert(QStringLiteral("dcgmTFLOPsPeak"), RunEventFacts::optionalDouble(run.dcgmTFLOPsPeak));
    context.insert(QStringLiteral("logTailLast"),
                   LabDanthEventValue::fromString(RunEventFacts::lastCharacters(run.logTail, logTailInContext)));
    context.insert(QStringLiteral("lastStackTop"), LabDanthEventValue::fromString(stackTop(run)));
    return context;
}

} // namespace

void AnomalyDetector::RunState::append(const std::optional<double>& loss)
{
    if (!loss || std::isnan(*loss))
        return;
    lossHistory.append(*loss);
    keepNewest(lossHistory, historyLimit);
}

void AnomalyDetector::RunState::append(double throughput)
{
    throughputHistory.append(throughput);
    keepNewest(throughputHistory, historyLimit);
}

AnomalyDetector::AnomalyDetector(LabEventSink publish)
    : m_publish(std::move(publish))
{
}

// Runs in another status keep their memory untouched until they run again or leave the snapshot.
void AnomalyDetector::observe(const AppSnapshot& snapshot, const QList<TrainingRun>& unobserved)
{
    forgetRunsThatLeft(snapshot, unobserved);
    for (const TrainingRun& run : snapshot.runs) {
        if (!RunEventFacts::isActive(run.status))
            continue;
        RunState state = m_states.value(run.id);
        evaluate(run, state, snapshot.timestamp);
        m_states.insert(run.id, std::move(state));
        if (!m_stateOrder.contains(run.id))
            m_stateOrder.append(run.id);
    }
    evictOldStates();
}

void AnomalyDetector::forgetRunsThatLeft(const AppSnapshot& snapshot, const QList<TrainingRun>& unobserved)
{
    QSet<QUuid> present;
    for (const TrainingRun& run : snapshot.runs)
        present.insert(run.id);
    for (const TrainingRun& run : unobserved)
        present.insert(run.id);
    m_stateOrder.removeIf([&](const QUuid& id) { return !present.contains(id); });
    m_states.removeIf([&](const auto& entry) { return !present.contains(entry.key()); });
}

// One evaluation may publish several events, in the order of the rules.
void AnomalyDetector::evaluate(const TrainingRun& run, RunState& state, const QDateTime& now)
{
    state.append(run.currentLoss);
    state.append(run.throughput);
    checkOutOfMemory(run, state, now);
    checkNaNLoss(run, state, now);
    checkStall(run, state, now);
    checkNCCLHang(run, state, now);
    checkLossDivergence(run, state, now);
    checkThroughputCollapse(run, state, now);
    checkVRAMCritical(run, state, now);
}

// The log is searched only until the event fired, so a run that reported costs no more pattern work.
void AnomalyDetector::checkOutOfMemory(const TrainingRun& run, RunState& state, const QDateTime& now)
{
    if (state.firedOOM || !oomPattern().match(run.logTail).hasMatch())
        return;
    state.firedOOM = true;
    publish(LabDanthEventKind::anomalyOOM, LabDanthSeverity::critical, run, now,
            QStringLiteral("OOM detected on ") + run.serverName,
            QStringLiteral("CUDA out-of-memory pattern in ") + run.name + QStringLiteral("'s log tail."));
}

void AnomalyDetector::checkNaNLoss(const TrainingRun& run, RunState& state, const QDateTime& now)
{
    if (state.firedNaN)
        return;
    const bool lossIsNaN = run.currentLoss && std::isnan(*run.currentLoss);
    if (!lossIsNaN && !nanLossPattern().match(run.logTail).hasMatch())
        return;
    state.firedNaN = true;
    publish(LabDanthEventKind::anomalyNaN, LabDanthSeverity::warning, run, now,
            RunEventFacts::titled(QStringLiteral("NaN loss detected"), run.name),
            QStringLiteral("Loss has gone NaN. Mixed-precision overflow or bad batch is the usual cause."));
}

// The streak is not reset by firing: a stall that goes on is reported again once the spacing passed.
// A NaN figure fails both comparisons and so resets the streak.
void AnomalyDetector::checkStall(const TrainingRun& run, RunState& state, const QDateTime& now)
{
    if (!(run.gpuUtilization < stallUtilizationBelow && run.vramUsedGB > stallMemoryAboveGB)) {
        state.stallStreak = 0;
        return;
    }
    ++state.stallStreak;
    if (state.stallStreak < streakNeeded || !spacedEnough(state.lastFiredStall, now, stallSpacingSeconds))
        return;
    state.lastFiredStall = now;
    publish(LabDanthEventKind::anomalyStall, LabDanthSeverity::warning, run, now,
            RunEventFacts::titled(QStringLiteral("Stall"), run.name),
            QStringLiteral("GPU util has been < 5% for 3+ ticks while VRAM remains allocated on ") + run.serverName
                + u'.');
}

void AnomalyDetector::checkNCCLHang(const TrainingRun& run, RunState& state, const QDateTime& now)
{
    const QString top = stackTop(run).toLower();
    const bool collective = std::ranges::any_of(
        std::initializer_list<QLatin1StringView>{QLatin1StringView("torch.distributed"), QLatin1StringView("nccl"),
                                                 QLatin1StringView("allreduce"), QLatin1StringView("c10d")},
        [&](QLatin1StringView marker) { return top.contains(marker); });
    if (!(collective && run.gpuUtilization > ncclUtilizationAbove)) {
        state.ncclStreak = 0;
        return;
    }
    ++state.ncclStreak;
    if (state.ncclStreak < streakNeeded || !spacedEnough(state.lastFiredNCCL, now, ncclSpacingSeconds))
        return;
    state.lastFiredNCCL = now;
    publish(LabDanthEventKind::anomalyNCCLHang, LabDanthSeverity::warning, run, now,
            RunEventFacts::titled(QStringLiteral("NCCL hang suspected"), run.name),
            QStringLiteral("py-spy frame parked in ") + top
                + QStringLiteral(" across 3+ samples. One rank is likely waiting on a peer."));
}

// The reference is the window before the newest value, so a spike is compared with what came before it.
void AnomalyDetector::checkLossDivergence(const TrainingRun& run, RunState& state, const QDateTime& now)
{
    if (!run.currentLoss)
        return;
    const double loss = *run.currentLoss;
    const QList<double>& history = state.lossHistory;
    const qsizetype n = history.size();
    if (n >= divergenceHistoryNeeded && !state.firedDivergence) {
        const qsizetype window = std::min(n, divergenceWindow);
        const double reference = mean(history.sliced(n - window, window - 1));
        if (reference > 0 && loss > divergenceFactor * reference) {
            state.firedDivergence = true;
            publish(LabDanthEventKind::anomalyLossDivergence, LabDanthSeverity::warning, run, now,
                    RunEventFacts::titled(QStringLiteral("Loss divergence"), run.name),
                    QStringLiteral("Loss jumped %1 \u2192 %2 (%3\u00D7 rolling mean).")
                        .arg(fixedDecimalText(reference, 2), fixedDecimalText(loss, 2),
                             fixedDecimalText(loss / reference, 0)));
        }
    }
    if (state.firedDivergence && n >= divergenceRearmWindow) {
        const double recent = mean(history.last(divergenceRearmWindow));
        if (recent > 0 && loss < divergenceRearmFactor * recent)
            state.firedDivergence = false;
    }
}

// The peak is the first largest value of the window (as a running maximum takes it), so a NaN there
// compares false and neither fires nor re-arms the rule.
void AnomalyDetector::checkThroughputCollapse(const TrainingRun& run, RunState& state, const QDateTime& now)
{
    const QList<double>& history = state.throughputHistory;
    const QList<double> window = history.last(std::min(history.size(), throughputPeakWindow));
    const double peak = window.isEmpty() ? 0 : std::ranges::max(window);
    if (!state.firedThroughputCollapse && peak >= throughputPeakNeeded
        && run.throughput < throughputCollapseBelow * peak) {
        state.firedThroughputCollapse = true;
        publish(LabDanthEventKind::anomalyThroughputCollapse, LabDanthSeverity::warning, run, now,
                RunEventFacts::titled(QStringLiteral("Throughput collapse"), run.name),
                QStringLiteral("Throughput dropped from peak %1 to %2 (%3%).")
                    .arg(fixedDecimalText(peak, 0), fixedDecimalText(run.throughput, 0),
                         fixedDecimalText(run.throughput * 100 / peak, 0)));
    }
    if (run.throughput > throughputRearmAbove * peak)
        state.firedThroughputCollapse = false;
}

void AnomalyDetector::checkVRAMCritical(const TrainingRun& run, RunState& state, const QDateTime& now)
{
    if (!(run.vramTotalGB > 0))
        return;
    const double ratio = run.vramUsedGB / run.vramTotalGB;
    if (!state.firedVRAMCritical && ratio > memoryFireAbove) {
        state.firedVRAMCritical = true;
        publish(LabDanthEventKind::anomalyVRAMCritical, LabDanthSeverity::warning, run, now,
                RunEventFacts::titled(QStringLiteral("VRAM critical"), run.name),
                QStringLiteral("VRAM at %1 / %2 GB (%3%). OOM risk is high.")
                    .arg(fixedDecimalText(run.vramUsedGB, 0), fixedDecimalText(run.vramTotalGB, 0),
                         fixedDecimalText(ratio * 100, 0)));
    }
    if (ratio < memoryRearmBelow)
        state.firedVRAMCritical = false;
}

void AnomalyDetector::evictOldStates()
{
    while (m_stateOrder.size() > stateLimit)
        m_states.remove(m_stateOrder.takeFirst());
}

void AnomalyDetector::publish(LabDanthEventKind kind,
                              LabDanthSeverity severity,
                              const TrainingRun& run,
                              const QDateTime& now,
                              QString title,
                              QString summary)
{
    LabDanthEvent event = RunEventFacts::runEvent(kind, severity, run, now, std::move(title), std::move(summary));
    event.context = anomalyContext(run);
    m_publish(event);
}

} // namespace kestrov
