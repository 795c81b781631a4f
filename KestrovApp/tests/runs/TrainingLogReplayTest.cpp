// Real-shaped training logs replayed pass by pass, as the program reads them: each pass takes the log's tail as it
// stood at a line boundary, the discovery makes the run of it, and the store joins its curve to the one kept. After
// every pass the kept curve is the training points the log printed so far, exactly (steps and values, no validation
// value among them), and the tile and the detail sheet show them.
#include "QtPrinting.h"

#include "model/LossPointStep.h"
#include "runs/TrainingLogDiscovery.h"
#include "runs/TrainingRuns.h"
#include "screens/runs/RunDetailFigures.h"
#include "screens/runs/RunsFigures.h"
#include "store/LossCurves.h"
#include "support/PrintedTrainingLog.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using test::PrintedTrainingLog;

constexpr qint64 anchorPID = 4242;
const QDateTime passAt = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);

using Point = std::pair<std::optional<qint64>, double>;

QList<Point> printedPoints(const QList<PrintedTrainingLog::Point>& printed)
{
    QList<Point> points;
    for (const PrintedTrainingLog::Point& point : printed.last(std::min(printed.size(), LossCurves::pointsKept)))
        points.append({point.step, point.loss});
    return points;
}

QList<Point> curvePoints(const QList<TrainingMetric>& metrics)
{
    QList<Point> points;
    for (const TrainingMetric& metric : metrics)
        points.append({LossPointStep::isPrinted(metric) ? std::optional(metric.step) : std::nullopt, metric.loss});
    return points;
}

QString expectedHeader(const QList<PrintedTrainingLog::Point>& printed)
{
    const PrintedTrainingLog::Point& last = printed.last();
    const QString where
        = last.step ? u"step "_s + QString::number(*last.step) : u"point "_s + QString::number(printed.size());
    return where + u" · loss "_s + QString::number(last.loss, 'f', 4);
}

struct ReplayCase {
    const char* name;
    PrintedTrainingLog (*log)();
    qsizetype linesPerPass;
};

class TrainingLogReplay : public ::testing::TestWithParam<ReplayCase> { };

TEST_P(TrainingLogReplay, TheKeptCurveIsThePrintedTrainingPointsAfterEveryPass)
{
    const PrintedTrainingLog log = GetParam().log();
    const TrainingRun started{.id = QUuid::createUuid(),
                              .name = u"ada · gpt2"_s,
                              .serverName = u"node1"_s,
                              .hyperparameters = {{TrainingRuns::anchorPIDKey.toString(), QString::number(anchorPID)}}};
    AppSnapshot shown;
    qsizetype passes = 0;
    for (qsizetype line = GetParam().linesPerPass - 1; line < log.lineEnds.size(); line += GetParam().linesPerPass) {
        const qsizetype end = log.lineEnds[line];
        PerUserLogTails tails;
        tails.user.insert(anchorPID, test::passTail(QStringView(log.text).first(end)));
        const TrainingRun read = TrainingLogDiscovery::updatedRun(started, anchorPID, tails, passAt);
        shown = LossCurves::carried(shown, AppSnapshot{.runs = {read}});

        const QList<PrintedTrainingLog::Point> printed = log.printedBy(end);
        if (printed.isEmpty())
            continue;
        ++passes;
        const TrainingRun& run = shown.runs.first();
        const QList<Point> curve = curvePoints(run.metrics);
        const QList<Point> expected = printedPoints(printed);
        const auto [differs, _] = std::ranges::mismatch(curve, expected);
        ASSERT_EQ(curve, expected) << "after line " << line << " at " << end << ", from point "
                                   << (differs - curve.begin());
        if (!printed.last().step) {
            EXPECT_EQ(LossPointStep::number(run.metrics.last()), printed.size())
                << "points without a step are numbered as printed";
        }

        const ODRunDetailFigures sheet = RunDetailFigures::make(run, {}, passAt);
        ASSERT_EQ(sheet.chartHeader, expectedHeader(printed)) << "after line " << line;
        const ODRunTileFigures tile = RunsFigures::tile(run, {}, passAt);
        if (printed.size() >= 2) {
            ASSERT_EQ(tile.sparkline.series, sheet.trainSeries);
            ASSERT_EQ(sheet.trainSeries.size(), std::min(printed.size(), LossCurves::pointsKept));
        }
    }
    EXPECT_GT(passes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Logs,
    TrainingLogReplay,
    ::testing::Values(
        ReplayCase{"nanogpt_every_line", [] { return PrintedTrainingLog::nanoGPT(800); }, 1},
        ReplayCase{"nanogpt_every_150_lines", [] { return PrintedTrainingLog::nanoGPT(800); }, 150},
        ReplayCase{"nanogpt_resumed_from_a_checkpoint", [] { return PrintedTrainingLog::nanoGPT(800, 620); }, 1},
        ReplayCase{"trainer_through_tqdm_write", [] { return PrintedTrainingLog::trainer(520, true); }, 1},
        ReplayCase{"trainer_printing_after_the_bar", [] { return PrintedTrainingLog::trainer(520, false); }, 1},
        ReplayCase{"trainer_every_97_line_ends", [] { return PrintedTrainingLog::trainer(520, true); }, 97},
        ReplayCase{"no_steps_printed", [] { return PrintedTrainingLog::stepless(320); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The evaluation lines of a nanoGPT-style log are its validation points, and only they.
TEST(TrainingLogReplay, NanoGPTEvaluationsAreTheValidationPoints)
{
    const PrintedTrainingLog log = PrintedTrainingLog::nanoGPT(800);
    PerUserLogTails tails;
    tails.user.insert(anchorPID, test::passTail(log.text));
    const TrainingRun started{.hyperparameters = {{TrainingRuns::anchorPIDKey.toString(), QString::number(anchorPID)}}};
    const TrainingRun run = TrainingLogDiscovery::updatedRun(started, anchorPID, tails, passAt);
    QList<qint64> steps;
    for (const TrainingMetric& point : run.valMetrics)
        steps.append(point.step);
    // The tail's 200 lines reach back to iteration 606.
    EXPECT_EQ(steps, (QList<qint64>{750}));
    EXPECT_FALSE(std::ranges::any_of(run.metrics, [&](const TrainingMetric& m) {
        return m.loss == run.valMetrics.first().loss;
    })) << "the validation loss is no training point";
}

} // namespace
} // namespace kestrov
