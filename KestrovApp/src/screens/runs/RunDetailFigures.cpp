#include "screens/runs/RunDetailFigures.h"

#include "design/format/ODFmt.h"
#include "design/motion/KeyedTransition.h"
#include "design/tokens/ODColor.h"
#include "model/LossPointStep.h"
#include "runs/TrainingSignal.h"
#include "screens/runs/ODRunStats.h"
#include "screens/runs/RunsFigures.h"
#include "text/NumberText.h"

#include <algorithm>

namespace kestrov::RunDetailFigures {

namespace {

QList<double> losses(const QList<TrainingMetric>& metrics)
{
    QList<double> values;
    values.reserve(metrics.size());
    for (const TrainingMetric& metric : metrics)
        values.append(metric.loss);
    return values;
}

QList<CheckpointSummary> byRecency(const TrainingRun& run)
{
    QList<CheckpointSummary> sorted = run.checkpoints;
    std::ranges::stable_sort(sorted, std::ranges::greater(), &CheckpointSummary::timestamp);
    return sorted;
}

QString pillText(const CheckpointSummary& checkpoint)
{
    return checkpoint.name + QStringLiteral(" · ") + fixedDecimalText(checkpoint.sizeGB, 1) + u'G';
}

} // namespace

std::optional<std::pair<double, double>> sharedRange(const QList<double>& train, const QList<double>& val)
{
    const QList<double> all = train + val;
    if (all.isEmpty())
        return std::nullopt;
    const auto [low, high] = std::ranges::minmax(all);
    if (!(low < high))
        return std::nullopt;
    return std::pair(low, high);
}

QString lossHeader(const TrainingRun& run)
{
    if (run.metrics.isEmpty())
        return QStringLiteral("step ") + ODFmt::dash.toString() + QStringLiteral(" · loss ")
            + ODRunStats::lossText(run.currentLoss);
    const TrainingMetric& last = run.metrics.last();
    const QString where = LossPointStep::isPrinted(last)
        ? QStringLiteral("step ") + QString::number(last.step)
        : QStringLiteral("point ") + QString::number(LossPointStep::number(last));
    return where + QStringLiteral(" · loss ") + ODRunStats::lossText(last.loss);
}

QList<ODRunKeyValue> facts(const TrainingRun& run, const QDateTime& now)
{
    QList<ODRunKeyValue> pairs{{QStringLiteral("server"), run.serverName},
                               {QStringLiteral("framework"), run.framework}};
    if (run.modelName && !run.modelName->isEmpty())
        pairs.append({QStringLiteral("model"), *run.modelName});
    pairs.append({QStringLiteral("status"), RunsFigures::statusLook(run.status).title});
    pairs.append({QStringLiteral("started"), ODFmt::ago(run.startedAt, now)});
    pairs.append({QStringLiteral("uptime"), ODFmt::uptime(double(run.startedAt.msecsTo(now)) / 1000.0)});
    pairs.append({QStringLiteral("vram"), ODRunStats::vramText(run)});
    pairs.append({QStringLiteral("power"), ODRunStats::wholeText(run.powerDrawW) + QStringLiteral(" W")});
    return pairs;
}

QList<ODRunKeyValue> hyperparameters(const TrainingRun& run)
{
    // QMap keeps its keys in ascending order.
    QList<ODRunKeyValue> pairs;
    for (auto it = run.hyperparameters.cbegin(); it != run.hyperparameters.cend(); ++it)
        pairs.append({it.key(), it.value()});
    return pairs;
}

std::optional<CheckpointSummary> best(const TrainingRun& run)
{
    if (run.checkpoints.isEmpty())
        return std::nullopt;
    const QList<CheckpointSummary> recent = byRecency(run);
    const auto marked = std::ranges::find_if(recent, &CheckpointSummary::isBest);
    if (marked != recent.end())
        return *marked;
    // max_element keeps the first of equal largest ones.
    return *std::ranges::max_element(run.checkpoints, {}, &CheckpointSummary::sizeGB);
}

std::optional<CheckpointSummary> previous(const TrainingRun& run)
{
    const std::optional<CheckpointSummary> chosen = best(run);
    for (const CheckpointSummary& checkpoint : byRecency(run)) {
        if (!chosen || checkpoint.id != chosen->id)
            return checkpoint;
    }
    return std::nullopt;
}

QString terminalLine(QStringView written)
{
    QString shown;
    qsizetype column = 0;
    for (const QChar c : written) {
        if (c == u'\r') {
            column = 0;
            continue;
        }
        if (column < shown.size())
            shown[column] = c;
        else
            shown.append(c);
        ++column;
    }
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return shown;
}

QList<ODLogLine> logLines(const TrainingRun& run)
{
    QStringList pieces;
    for (const QStringView written : QStringView(run.logTail).split(u'\n')) {
        QString line = terminalLine(written);
        if (!line.isEmpty())
            pieces.append(std::move(line));
    }
    const QString prefix = run.id.toString(QUuid::WithoutBraces) + u'-';
    QList<ODLogLine> lines;
    QList<QString> ids;
    lines.reserve(pieces.size());
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        const QString& line = *it;
        ODLogLine shown{{}, {}, line, ODColor::textTertiary};
        const qsizetype space = line.indexOf(u' ');
        if (space >= 0) {
            const QStringView head = QStringView(line).left(space);
            if (head.contains(u':') || head.startsWith(u'[')) {
                shown.time = head.toString();
                shown.text = line.mid(space + 1);
            }
        }
        ids.append(prefix + line);
        lines.append(std::move(shown));
    }
    const QList<QString> distinct = KeyedTransition::distinct(ids);
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].id = distinct[i];
    return lines;
}

ODRunDetailFigures make(const TrainingRun& run, const QList<double>& utilSeries, const QDateTime& now)
{
    ODRunDetailFigures f;
    f.training = odHasTrainingSignal(run);
    f.title = run.name;
    f.subtitle = run.serverName + QStringLiteral(" · ") + run.framework;
    if (f.training) {
        f.chartCaption = QStringLiteral("LOSS CURVE · ") + run.name;
        f.chartHeader = lossHeader(run);
        f.trainSeries = losses(run.metrics);
        f.valSeries = losses(run.valMetrics);
        f.range = sharedRange(f.trainSeries, f.valSeries);
        f.chartWaiting = QStringLiteral("no metrics reported yet");
        f.stats = ODRunStats::training(run);
        f.hyperparameters = hyperparameters(run);
        if (const std::optional<CheckpointSummary> older = previous(run))
            f.previousPill = pillText(*older);
        if (const std::optional<CheckpointSummary> top = best(run))
            f.bestPill = QStringLiteral("★ ") + pillText(*top);
    } else {
        f.chartCaption = QStringLiteral("GPU UTILIZATION · ") + run.name;
        f.chartHeader = ODFmt::percent(run.gpuUtilization) + QStringLiteral("% · ")
            + ODRunStats::wholeText(run.powerDrawW) + u'W';
        f.trainSeries = utilSeries;
        f.range = std::pair(0.0, 100.0);
        f.chartWaiting = QStringLiteral("gathering utilization…");
        f.stats = ODRunStats::workload(run, now);
        f.facts = facts(run, now);
    }
    f.logCaption = QStringLiteral("LOG TAIL · ") + run.name;
    f.logLines = logLines(run);
    return f;
}

} // namespace kestrov::RunDetailFigures
