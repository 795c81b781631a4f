#include "screens/runs/RunDetailFigures.h"

#include "RunsFixtures.h"
#include "design/tokens/ODColor.h"
#include "model/LossPointStep.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace runs_test;
using namespace Qt::StringLiterals;

TrainingRun withValidation(TrainingRun run, const QList<double>& losses)
{
    for (qsizetype i = 0; i < losses.size(); ++i)
        run.valMetrics.append({150 * (i + 1), at(10), losses[i]});
    return run;
}

CheckpointSummary checkpoint(const QString& name, int hour, double sizeGB, bool isBest = false)
{
    return {QUuid::createUuidV5(QUuid(), name), name, at(hour), sizeGB, isBest};
}

TEST(RunDetailFigures, TrainAndValidationLossesShareOneRange)
{
    const TrainingRun run = withValidation(training(u"t"_s, {2.0, 1.5, 1.2}), {1.8, 1.4});
    const ODRunDetailFigures f = RunDetailFigures::make(run, {}, noon);
    EXPECT_TRUE(f.training);
    EXPECT_EQ(f.chartCaption, u"LOSS CURVE · t");
    EXPECT_EQ(f.chartHeader, u"step 300 · loss 1.2000");
    EXPECT_EQ(f.trainSeries, (QList<double>{2.0, 1.5, 1.2}));
    EXPECT_EQ(f.valSeries, (QList<double>{1.8, 1.4}));
    EXPECT_EQ(f.range, std::pair(1.2, 2.0));
    EXPECT_TRUE(f.charts());

    EXPECT_EQ(RunDetailFigures::sharedRange({0.5, 0.5}, {0.5}), std::nullopt);
    EXPECT_EQ(RunDetailFigures::sharedRange({}, {}), std::nullopt);
    EXPECT_EQ(RunDetailFigures::sharedRange({}, {0.7, 0.3}), std::pair(0.3, 0.7));
}

TEST(RunDetailFigures, LossHeaderFallsBackToTheCurrentLossThenADash)
{
    const TrainingRun one = training(u"t"_s, {0.9});
    TrainingRun single = one;
    single.metrics[0].step = 10;
    const ODRunDetailFigures f = RunDetailFigures::make(single, {}, noon);
    EXPECT_EQ(f.chartHeader, u"step 10 · loss 0.9000");
    EXPECT_FALSE(f.charts());
    EXPECT_EQ(f.chartWaiting, u"no metrics reported yet");

    TrainingRun none = training(u"t"_s);
    none.currentLoss = 0.25;
    EXPECT_EQ(RunDetailFigures::lossHeader(none), u"step — · loss 0.2500");
    none.currentLoss.reset();
    none.hyperparameters.insert(u"lr"_s, u"1e-3"_s);
    EXPECT_EQ(RunDetailFigures::lossHeader(none), u"step — · loss —");
}

// A point whose step the log never said claims none.
TEST(RunDetailFigures, LossHeaderOfAStepLessPointNamesItsNumber)
{
    TrainingRun run = training(u"t"_s, {2.5, 2.1});
    run.metrics.last().step = LossPointStep::ofNumber(188);
    EXPECT_EQ(RunDetailFigures::lossHeader(run), u"point 188 · loss 2.1000");
}

TEST(RunDetailFigures, BestAndPreviousCheckpoints)
{
    struct Case {
        const char* what;
        QList<CheckpointSummary> checkpoints;
        std::optional<QString> previous;
        std::optional<QString> best;
    };
    const QList<Case> cases{
        {"the newest marked best wins over size",
         {checkpoint(u"A"_s, 12, 1.0), checkpoint(u"B"_s, 11, 0.5, true), checkpoint(u"C"_s, 10, 2.0)},
         u"A · 1.0G"_s,
         u"★ B · 0.5G"_s},
        {"none marked: the largest is best",
         {checkpoint(u"A"_s, 12, 1.0), checkpoint(u"C"_s, 10, 2.0)},
         u"A · 1.0G"_s,
         u"★ C · 2.0G"_s},
        {"equal sizes: the first in the run's order",
         {checkpoint(u"old"_s, 9, 1.5), checkpoint(u"new"_s, 12, 1.5), checkpoint(u"mid"_s, 10, 1.5)},
         u"new · 1.5G"_s,
         u"★ old · 1.5G"_s},
        {"a single checkpoint is only best", {checkpoint(u"only"_s, 12, 0.25)}, std::nullopt, u"★ only · 0.2G"_s},
        {"none", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        TrainingRun run = training(u"t"_s, {1.0, 0.5});
        run.checkpoints = c.checkpoints;
        const ODRunDetailFigures f = RunDetailFigures::make(run, {}, noon);
        EXPECT_EQ(f.previousPill, c.previous) << c.what;
        EXPECT_EQ(f.bestPill, c.best) << c.what;
        EXPECT_EQ(f.hasCheckpoints(), !c.checkpoints.isEmpty()) << c.what;
    }
}

TEST(RunDetailFigures, LogLinesNewestFirstWithTheirTimes)
{
    TrainingRun run = training(u"t"_s);
    run.logTail = u"12:00:01 epoch 1 started now\n\nloading shards from disk\n[rank0] loss 0.42  grad 1.1\n"_s;
    const QList<ODLogLine> lines = RunDetailFigures::logLines(run);
    const QString prefix = run.id.toString(QUuid::WithoutBraces) + u'-';
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
              (ODLogLine{prefix + u"[rank0] loss 0.42  grad 1.1"_s, u"[rank0]"_s, u"loss 0.42  grad 1.1"_s,
                         ODColor::textTertiary}));
    EXPECT_EQ(lines[1],
              (ODLogLine{prefix + u"loading shards from disk"_s, QString(), u"loading shards from disk"_s,
                         ODColor::textTertiary}));
    EXPECT_EQ(lines[2],
              (ODLogLine{prefix + u"12:00:01 epoch 1 started now"_s, u"12:00:01"_s, u"epoch 1 started now"_s,
                         ODColor::textTertiary}));

    // A line without a space has no time; equal lines keep apart by their occurrence.
    run.logTail = u"done\ndone\n"_s;
    const QList<ODLogLine> repeated = RunDetailFigures::logLines(run);
    ASSERT_EQ(repeated.size(), 2);
    EXPECT_EQ(repeated[0].time, QString());
    EXPECT_EQ(repeated[0].text, u"done");
    EXPECT_NE(repeated[0].id, repeated[1].id);
    run.logTail.clear();
    EXPECT_TRUE(RunDetailFigures::logLines(run).isEmpty());
}

struct TerminalCase {
    const char* name;
    const char16_t* written;
    const char16_t* shown;
};

class RunLogTerminalLine : public ::testing::TestWithParam<TerminalCase> { };

TEST_P(RunLogTerminalLine, ShowsWhatATerminalLeaves)
{
    EXPECT_EQ(RunDetailFigures::terminalLine(QString::fromUtf16(GetParam().written)),
              QString::fromUtf16(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    RunLogTerminalLine,
    ::testing::Values(
        TerminalCase{"plain", u"epoch 1 started", u"epoch 1 started"},
        TerminalCase{"redraws_show_their_last_state",
                     u"\r 10%|█         | 1/10 [00:01<00:09]\r 20%|██        | 2/10 [00:02<00:08]",
                     u" 20%|██        | 2/10 [00:02<00:08]"},
        TerminalCase{"a_shorter_text_writes_over_the_start", u"abcdef\rXY", u"XYcdef"},
        TerminalCase{"a_dict_after_the_last_redraw_stays_whole",
                     u"\r 38%|███▊      | 1879/5000 [12:00<20:00]\r 38%|███▊      | 1880/5000 [12:00<20:00]"
                     u"{'loss': 2.1, 'learning_rate': 3.1e-05, 'epoch': 0.38}",
                     u" 38%|███▊      | 1880/5000 [12:00<20:00]{'loss': 2.1, 'learning_rate': 3.1e-05, 'epoch': 0.38}"},
        TerminalCase{"a_blanked_bar_under_a_dict",
                     u"\r 38%|███▊      | 1880/5000 [12:00<20:00]\r                                         \r"
                     u"{'loss': 2.1, 'epoch': 0.38}",
                     u"{'loss': 2.1, 'epoch': 0.38}"},
        TerminalCase{"a_carriage_return_before_the_line_feed", u"done\r", u"done"},
        TerminalCase{"only_blanks", u"\r      \r", u""}),
    [](const auto& info) { return std::string(info.param.name); });

// A Trainer's tail: the bar's redraws and the dicts printed under them read as a terminal shows them.
TEST(RunDetailFigures, LogLinesOfProgressBarRedraws)
{
    TrainingRun run = training(u"t"_s);
    run.logTail = u"\r 38%|███▊      | 1879/5000 [12:00<20:00]\r 38%|███▊      | 1880/5000 [12:00<20:00]\r"
                  u"                                        \r{'loss': 2.1, 'epoch': 0.38}\n"
                  u"\r 38%|███▊      | 1880/5000 [12:00<20:00]\r 38%|███▊      | 1881/5000 [12:00<20:00]"_s;
    QStringList texts;
    for (const ODLogLine& line : RunDetailFigures::logLines(run))
        texts.append(line.time.isEmpty() ? line.text : line.time + u' ' + line.text);
    EXPECT_EQ(texts, (QStringList{u" 38%|███▊      | 1881/5000 [12:00<20:00]"_s, u"{'loss': 2.1, 'epoch': 0.38}"_s}));
}

TEST(RunDetailFigures, RuntimeFactsOfAWorkload)
{
    TrainingRun run = workload(u"serve"_s, u"gpu-lab-b"_s, RunStatus::warmingUp, noon.addSecs(-(2 * 3600 + 60)));
    run.powerDrawW = 250.4;
    run.gpuUtilization = 63.5;
    const auto keys = [](const QList<ODRunKeyValue>& pairs) {
        QStringList out;
        for (const auto& [key, value] : pairs)
            out.append(key);
        return out;
    };
    const QStringList withoutModel{u"server"_s, u"framework"_s, u"status"_s, u"started"_s,
                                   u"uptime"_s, u"vram"_s,      u"power"_s};
    EXPECT_EQ(keys(RunDetailFigures::facts(run, noon)), withoutModel);
    run.modelName = QString();
    EXPECT_EQ(keys(RunDetailFigures::facts(run, noon)), withoutModel);
    run.modelName = u"mistral-7b"_s;
    const QList<ODRunKeyValue> facts = RunDetailFigures::facts(run, noon);
    EXPECT_EQ(facts,
              (QList<ODRunKeyValue>{{u"server"_s, u"gpu-lab-b"_s},
                                    {u"framework"_s, u"PyTorch"_s},
                                    {u"model"_s, u"mistral-7b"_s},
                                    {u"status"_s, u"Warming Up"_s},
                                    {u"started"_s, u"2h ago"_s},
                                    {u"uptime"_s, u"2h 1m"_s},
                                    {u"vram"_s, u"12.0 / 80.0 G"_s},
                                    {u"power"_s, u"250 W"_s}}));

    const ODRunDetailFigures f = RunDetailFigures::make(run, {40, 60, 70}, noon);
    EXPECT_FALSE(f.training);
    EXPECT_EQ(f.chartCaption, u"GPU UTILIZATION · serve");
    EXPECT_EQ(f.chartHeader, u"64% · 250W");
    EXPECT_EQ(f.trainSeries, (QList<double>{40, 60, 70}));
    EXPECT_EQ(f.range, std::pair(0.0, 100.0));
    EXPECT_EQ(f.stats.size(), 5);
    EXPECT_TRUE(f.hyperparameters.isEmpty());
    EXPECT_EQ(RunDetailFigures::make(run, {40}, noon).chartWaiting, u"gathering utilization…");
    EXPECT_FALSE(RunDetailFigures::make(run, {40}, noon).charts());
}

TEST(RunDetailFigures, HyperparametersSortByKey)
{
    TrainingRun run = training(u"t"_s, {1.0, 0.5});
    run.hyperparameters = {{u"seed"_s, u"1"_s}, {u"batch_size"_s, u"64"_s}, {u"lr"_s, u"3e-4"_s}};
    EXPECT_EQ(RunDetailFigures::hyperparameters(run),
              (QList<ODRunKeyValue>{{u"batch_size"_s, u"64"_s}, {u"lr"_s, u"3e-4"_s}, {u"seed"_s, u"1"_s}}));
    const ODRunDetailFigures f = RunDetailFigures::make(run, {}, noon);
    EXPECT_EQ(f.stats.size(), 6);
    EXPECT_EQ(f.subtitle, u"gpu-lab-a · PyTorch");
    EXPECT_EQ(f.logCaption, u"LOG TAIL · t");
}

} // namespace
} // namespace kestrov
