#include "support/ParserFixtures.h"

#include "model/LossPointStep.h"
#include "parsers/TrainingLogParser.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime parsedAt = QDateTime::fromSecsSinceEpoch(1'714'651'200, Qt::UTC);

ParsedLogSignals parse(const QString& text)
{
    return TrainingLogParser::parse(text, [] { return parsedAt; });
}

const QString oom = u"CUDA out-of-memory pattern detected"_s;
const QString exception = u"Exception or traceback detected"_s;
const QString nan = u"NaN pattern detected"_s;
const QString nccl = u"NCCL error pattern detected"_s;

struct StatusCase {
    const char* text;
    RunStatus status;
    QStringList warnings;
};

class LogStatus : public ::testing::TestWithParam<StatusCase> { };

TEST_P(LogStatus, FollowsTheFailurePatternsInRuleOrder)
{
    const ParsedLogSignals signals_ = parse(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(signals_.status, GetParam().status) << GetParam().text;
    EXPECT_EQ(signals_.warnings, GetParam().warnings) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    LogStatus,
    ::testing::Values(
        StatusCase{"", RunStatus::idle, {}},
        StatusCase{" \r\n\t\n", RunStatus::idle, {}},
        StatusCase{"epoch 1 done", RunStatus::running, {}},
        StatusCase{"RuntimeError: CUDA out of memory. Tried to allocate 2.00 GiB", RunStatus::failed, {oom}},
        StatusCase{"host OUT OF MEMORY, killed", RunStatus::failed, {oom}},
        StatusCase{"Error: retrying shard 3", RunStatus::running, {}},
        StatusCase{"Traceback (most recent call last)\nloss: nan", RunStatus::failed, {exception, nan}},
        StatusCase{"ValueError raised; caught Exception in worker", RunStatus::failed, {exception}},
        // NaN as a token in any case, also right before punctuation.
        StatusCase{"loss: nan", RunStatus::stalled, {nan}},
        StatusCase{"loss=NaN", RunStatus::stalled, {nan}},
        StatusCase{"grad_norm nan", RunStatus::stalled, {nan}},
        StatusCase{"{'loss': nan, 'epoch': 0.4}", RunStatus::stalled, {nan}},
        StatusCase{"NAN", RunStatus::stalled, {nan}},
        StatusCase{"loss:(nan)", RunStatus::stalled, {nan}},
        // ...but not inside words: these are healthy runs.
        StatusCase{"maintenance window at 10:00", RunStatus::running, {}},
        StatusCase{"tenant lab-a", RunStatus::running, {}},
        StatusCase{"finance code", RunStatus::running, {}},
        StatusCase{"cd /scratch/nanogpt", RunStatus::running, {}},
        StatusCase{"nano", RunStatus::running, {}},
        StatusCase{"dynamic batching", RunStatus::running, {}},
        StatusCase{"nan_count=0", RunStatus::running, {}},
        StatusCase{"nan2 inf3", RunStatus::running, {}},
        StatusCase{"\xC3\xA9nan", RunStatus::running, {}},
        StatusCase{"nan\xCC\x83", RunStatus::running, {}},
        // A NaN after an out-of-memory keeps the run failed.
        StatusCase{"CUDA out of memory\nloss=nan", RunStatus::failed, {oom, nan}},
        StatusCase{"loss=nan\nNCCL WARN connection error", RunStatus::failed, {nan, nccl}},
        StatusCase{"NCCL WARN connection error", RunStatus::failed, {nccl}},
        StatusCase{"NCCL INFO Channel 00/02 : 0 1", RunStatus::running, {}},
        // "nccl" and "error" anywhere in the tail, not necessarily together.
        StatusCase{"NCCL version 2.18.3\nerror_rate: 0.01", RunStatus::failed, {nccl}},
        StatusCase{"NCCL error\nTraceback\nout of memory\nloss nan", RunStatus::failed, {oom, exception, nan, nccl}}));

// "nan" counts where it stands as a reading: a key's value or a figure, not a word of a label.
INSTANTIATE_TEST_SUITE_P(
    NaNReadings,
    LogStatus,
    ::testing::Values(StatusCase{"| lm loss: 3.41E+00 | number of nan iterations:   0 |", RunStatus::running, {}},
                      StatusCase{"number of nan: 0", RunStatus::running, {}},
                      StatusCase{"NaN values skipped = 3", RunStatus::running, {}},
                      StatusCase{"nan detector on", RunStatus::running, {}},
                      StatusCase{"loss nan | lr 1e-4", RunStatus::stalled, {nan}},
                      StatusCase{"Loss is NaN, stopping training", RunStatus::stalled, {nan}},
                      StatusCase{"grad_norm = [nan, 0.3]", RunStatus::stalled, {nan}},
                      StatusCase{"loss: tensor(nan, device='cuda:0')", RunStatus::stalled, {nan}},
                      StatusCase{"{\"loss\": \"NaN\"}", RunStatus::stalled, {nan}},
                      StatusCase{"loss\tnan\r\nstep 5", RunStatus::stalled, {nan}},
                      // A key's value stands on the key's line.
                      StatusCase{"loss:\nnan iterations: 0", RunStatus::running, {}}));

struct NumberCase {
    const char16_t* text;
    std::optional<double> loss;
    std::optional<double> throughput;
};

class LogNumbers : public ::testing::TestWithParam<NumberCase> { };

TEST_P(LogNumbers, TakeTheLastMatchOfTheFirstMatchingExpression)
{
    const ParsedLogSignals signals_ = parse(QString::fromUtf16(GetParam().text));
    EXPECT_EQ(signals_.loss, GetParam().loss) << QString::fromUtf16(GetParam().text).toStdString();
    EXPECT_EQ(signals_.throughput, GetParam().throughput) << QString::fromUtf16(GetParam().text).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    LogNumbers,
    ::testing::Values(NumberCase{u"10.5it/s\n12.25it/s", std::nullopt, 12.25},
                      NumberCase{u"throughput: 300", std::nullopt, 300},
                      NumberCase{u"1500 tokens/s", std::nullopt, 1500},
                      NumberCase{u"3.2it/s and 1500 tok/s", std::nullopt, 3.2},
                      NumberCase{u"12.5 samples/s\nthroughput: 300", std::nullopt, 12.5},
                      NumberCase{u"samples_per_second=41.5 | 4 STEPS/S", std::nullopt, 4},
                      NumberCase{u"loss: 0.52\nval_loss: 0.61", 0.52, std::nullopt},
                      NumberCase{u"val_loss: 0.61", 0.61, std::nullopt},
                      NumberCase{u"Loss 1.2e-3", 0.0012, std::nullopt},
                      NumberCase{u"loss 5\ntrain_loss=0.4\nloss 7", 7, std::nullopt},
                      NumberCase{u"LOSS: 2E+1", 20, std::nullopt},
                      NumberCase{u"loss: -0.5", std::nullopt, std::nullopt},
                      NumberCase{u"gloss 3", std::nullopt, std::nullopt},
                      // Digits beyond a double's range give no number: the next expression is tried.
                      NumberCase{u"loss: 1e999\nloss 2", 2, std::nullopt},
                      // Unicode white space counts as \s, as in ICU.
                      NumberCase{u"loss:\u00A00.25 \u2009 7it/s", 0.25, 7}));

// "loss" is a key only at a word start ("nll_loss" is another key; "train_loss" is the training loss, "val_loss" the
// loss only of a log that prints no training loss), and a quote may close a key, as dictionaries and JSON print it.
INSTANTIATE_TEST_SUITE_P(LossKeys,
                         LogNumbers,
                         ::testing::Values(NumberCase{u"loss=10.9, nll_loss=10.1", 10.9, std::nullopt},
                                           NumberCase{u"total_loss: 3 | kl_loss: 0.2", std::nullopt, std::nullopt},
                                           NumberCase{u"TrainLoss: 2", std::nullopt, std::nullopt},
                                           NumberCase{u"{'loss': 0.28, 'learning_rate': 2e-05, 'epoch': 0.5}", 0.28,
                                                      std::nullopt},
                                           NumberCase{u"{\"loss\": 6.93, \"step\": 120}", 6.93, std::nullopt},
                                           NumberCase{u"{\"train/loss\": 1.5}", 1.5, std::nullopt},
                                           NumberCase{u"{'train_loss': 0.7}\n{'val_loss' = 0.9}", 0.7, std::nullopt},
                                           NumberCase{u"{'eval_loss': 0.35}", std::nullopt, std::nullopt},
                                           NumberCase{u"\u00E9loss: 4", std::nullopt, std::nullopt}));

struct TextCase {
    const char16_t* text;
    std::optional<QString> dataset;
    std::optional<QString> model;
    std::optional<QString> checkpoint;
};

class LogTexts : public ::testing::TestWithParam<TextCase> { };

TEST_P(LogTexts, TakeTheFirstMatchOfTheFirstMatchingExpression)
{
    const ParsedLogSignals signals_ = parse(QString::fromUtf16(GetParam().text));
    EXPECT_EQ(signals_.datasetName, GetParam().dataset) << QString::fromUtf16(GetParam().text).toStdString();
    EXPECT_EQ(signals_.modelName, GetParam().model) << QString::fromUtf16(GetParam().text).toStdString();
    EXPECT_EQ(signals_.checkpointPath, GetParam().checkpoint) << QString::fromUtf16(GetParam().text).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    LogTexts,
    ::testing::Values(
        TextCase{u"--dataset imagenet --arch resnet50", u"imagenet"_s, u"resnet50"_s, std::nullopt},
        TextCase{u"dataset: 'cifar10'\ndataset: mnist", u"cifar10"_s, std::nullopt, std::nullopt},
        TextCase{u"Dataset_Name = \"wikitext-103\"", u"wikitext-103"_s, std::nullopt, std::nullopt},
        TextCase{u"data_path: /data/owt/train.bin\n--dataset=c4", u"c4"_s, std::nullopt, std::nullopt},
        TextCase{u"data_path: '/data/my set/x'", u"/data/my"_s, std::nullopt, std::nullopt},
        TextCase{u"model_name: meta-llama/Llama-2-7b-hf", std::nullopt, u"meta-llama/Llama-2-7b-hf"_s, std::nullopt},
        TextCase{u"pretrained_model: bert\narchitecture = vit_b_16", std::nullopt, u"vit_b_16"_s, std::nullopt},
        TextCase{u"Saving checkpoint to /ckpt/epoch_3.pt", std::nullopt, std::nullopt, u"/ckpt/epoch_3.pt"_s},
        TextCase{u"saved checkpoint \"/x/y.pt\"", std::nullopt, std::nullopt, u"/x/y.pt"_s},
        TextCase{u"checkpoint_dir: '/scratch/run1/ckpt'", std::nullopt, std::nullopt, u"/scratch/run1/ckpt"_s},
        TextCase{u"--output-dir=/scratch/out\ncheckpoint path = /c", std::nullopt, std::nullopt, u"/c"_s},
        TextCase{u"--output_dir /scratch/out", std::nullopt, std::nullopt, u"/scratch/out"_s},
        TextCase{u"Saving model checkpoint to /hf/checkpoint-500", std::nullopt, std::nullopt, std::nullopt}));

TEST(TrainingLogParser, FindsHyperparametersAtWordStarts)
{
    EXPECT_EQ(
        parse(u"lr=3e-4, batch_size: 256, optimizer: AdamW"_s).hyperparameters,
        (QMap<QString, QString>{{u"lr"_s, u"3e-4"_s}, {u"batch_size"_s, u"256"_s}, {u"optimizer"_s, u"AdamW"_s}}));
    EXPECT_TRUE(parse(u"base_lr=0.1"_s).hyperparameters.isEmpty());
    EXPECT_EQ(parse(u"num_epochs = 10, epochs: 3, LR = 1e-3; seed: \"42\""_s).hyperparameters,
              (QMap<QString, QString>{
                  {u"num_epochs"_s, u"10"_s}, {u"epochs"_s, u"3"_s}, {u"lr"_s, u"1e-3"_s}, {u"seed"_s, u"42"_s}}));
    EXPECT_EQ(parse(u"scheduler: cosine_with_restarts\nscheduler: linear"_s).hyperparameters,
              (QMap<QString, QString>{{u"scheduler"_s, u"cosine_with_restarts"_s}}));
    // A letter outside ASCII is a word character, so "élr" holds no "lr".
    EXPECT_TRUE(parse(u"\u00E9lr=0.1"_s).hyperparameters.isEmpty());
}

TEST(TrainingLogParser, FindsHyperparametersOfDictionariesAndJSON)
{
    EXPECT_EQ(parse(u"{'loss': 0.28, 'learning_rate': 2e-05, 'epoch': 0.5}"_s).hyperparameters,
              (QMap<QString, QString>{{u"learning_rate"_s, u"2e-05"_s}}));
    EXPECT_EQ(
        parse(u"{\"lr\": 0.0003, \"batch_size\": 64, \"optimizer\": \"adamw\"}"_s).hyperparameters,
        (QMap<QString, QString>{{u"lr"_s, u"0.0003"_s}, {u"batch_size"_s, u"64"_s}, {u"optimizer"_s, u"adamw"_s}}));
    EXPECT_TRUE(parse(u"{'base_lr': 0.1, 'max_lr' : 1}"_s).hyperparameters.isEmpty());
}

TEST(TrainingLogParser, ValidationPointsKeepTheFirstValuePerStepInOrderOfAppearance)
{
    const auto points = [](const QString& text) {
        QList<std::pair<qint64, double>> out;
        for (const TrainingMetric& m : parse(text).valMetrics) {
            EXPECT_EQ(m.timestamp, parsedAt);
            EXPECT_EQ(m.throughput, 0);
            EXPECT_EQ(m.flopsTFLOPs, 0);
            EXPECT_EQ(m.gpuUtilization, 0);
            out.append({m.step, m.loss});
        }
        return out;
    };
    using Points = QList<std::pair<qint64, double>>;
    EXPECT_EQ(points(u"step 100 | val_loss: 0.50\nstep 100 | val_loss: 0.40"_s), (Points{{100, 0.5}}));
    EXPECT_EQ(points(u"val_loss=0.41 at iter 200"_s), (Points{{200, 0.41}}));
    EXPECT_EQ(points(u"step 300 | val_loss: 1\nstep 100 | val_loss: 2"_s), (Points{{300, 1}, {100, 2}}));
    EXPECT_EQ(points(u"Iteration: 12, eval/loss = 2.5e-1"_s), (Points{{12, 0.25}}));
    // nanoGPT's evaluation: the value after a blank alone.
    EXPECT_EQ(points(u"step 250: train loss 4.1234, val loss 4.2345\n"_s), (Points{{250, 4.2345}}));
    // All points of the step-first expression come before those of the loss-first one.
    EXPECT_EQ(points(u"val_loss: 9 iter 1\nstep 5 val_loss: 0.3 iter 7"_s), (Points{{5, 0.3}, {1, 9}, {7, 0.3}}));
    EXPECT_EQ(points(u"step 99999999999999999999 | val_loss: 1"_s), Points{});
    EXPECT_EQ(points(u""_s), Points{});
}

TEST(TrainingLogParser, KeepsTheLast64ValidationSteps)
{
    QString text;
    for (int step = 1; step <= 70; ++step)
        text += u"step %1 | val_loss: %2\n"_s.arg(step).arg(step / 100.0);
    const QList<TrainingMetric> points = parse(text).valMetrics;
    ASSERT_EQ(points.size(), 64);
    EXPECT_EQ(points.first().step, 7);
    EXPECT_EQ(points.last().step, 70);
    EXPECT_EQ(points.last().loss, 0.7);
}

using LossPoints = QList<std::pair<std::optional<qint64>, double>>;

struct LossPointsCase {
    const char* name;
    const char16_t* text;
    LossPoints points; // a point without a step: the log never said it
};

class LogLossPoints : public ::testing::TestWithParam<LossPointsCase> { };

TEST_P(LogLossPoints, AreTheTrainingLossOfEachLineAtTheStepTheLogSays)
{
    LossPoints out;
    qint64 stepless = 0;
    for (const TrainingMetric& m : parse(QString::fromUtf16(GetParam().text)).lossPoints) {
        EXPECT_EQ(m.timestamp, parsedAt);
        const bool printed = LossPointStep::isPrinted(m);
        if (!printed) {
            EXPECT_EQ(LossPointStep::number(m), ++stepless) << "points without a step are numbered in order";
        }
        out.append({printed ? std::optional(m.step) : std::nullopt, m.loss});
    }
    EXPECT_EQ(out, GetParam().points);
}

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

INSTANTIATE_TEST_SUITE_P(
    Table,
    LogLossPoints,
    ::testing::Values(
        LossPointsCase{"steps_on_the_lines",
                       u"step 10 loss: 0.9 12.5 it/s\nstep 20 loss: 0.5\nstep 30 | train_loss=0.25",
                       {{10, 0.9}, {20, 0.5}, {30, 0.25}}},
        LossPointsCase{"validation_and_other_losses_are_none",
                       u"step 5 val_loss: 0.7\nstep 6 eval_loss: 0.6\nstep 7 nll_loss 3.1\nstep 8 lr 0.1",
                       {}},
        LossPointsCase{"an_evaluation_line_is_no_training_point",
                       u"iter 249: loss 4.2000, time 98.00ms, mfu 30.00%\n"
                       u"step 250: train loss 4.1234, val loss 4.2345\nsaving checkpoint to out\n",
                       {{249, 4.2}}},
        LossPointsCase{"the_iteration_after_an_evaluation",
                       u"step 250: train loss 4.1234, val loss 4.2345\nsaving checkpoint to out\n"
                       u"iter 250: loss 4.1000, time 5012.00ms, mfu 30.00%\n",
                       {{250, 4.1}}},
        LossPointsCase{"a_fairseq_validation_section",
                       u"epoch 001:    300 / 1563 loss=10.412, nll_loss=9.713\n"
                       u"2024-05-03 10:22:31 | INFO | valid | epoch 001 | valid on 'valid' subset | loss 9.873 |",
                       {{std::nullopt, 10.412}}},
        LossPointsCase{"a_validation_loss_without_step_is_not_the_training_loss",
                       u"loss 0.5, val loss 0.6",
                       {{std::nullopt, 0.5}}},
        LossPointsCase{"dicts_without_steps_claim_none",
                       u"{'loss': 2.5, 'epoch': 0.1}\n{'loss': 2.25, 'epoch': 0.2}\n",
                       {{std::nullopt, 2.5}, {std::nullopt, 2.25}}},
        LossPointsCase{"a_line_without_a_step_after_one_with_a_step",
                       u"iter 41 loss 1.5\nloss 1.25\n",
                       {{41, 1.5}, {std::nullopt, 1.25}}},
        LossPointsCase{"a_step_field_of_the_dict",
                       u"{'loss': 6.93, 'global_step': 120}\n{\"loss\": 6.5, \"step\": 130}",
                       {{120, 6.93}, {130, 6.5}}},
        LossPointsCase{"a_bar_that_redraws_one_step_keeps_its_latest_reading",
                       u"step 5/100 loss: 0.5\rstep 5/100 loss: 0.45\rstep 6/100 loss: 0.4\r",
                       {{5, 0.45}, {6, 0.4}}},
        LossPointsCase{"a_dict_printed_after_the_bar",
                       u"\r 38%|███▊      | 1879/5000 [12:00<20:00,  2.61it/s]"
                       u"\r 38%|███▊      | 1880/5000 [12:00<20:00,  2.61it/s]{'loss': 2.1, 'epoch': 0.38}\n",
                       {{1880, 2.1}}},
        LossPointsCase{"a_dict_printed_through_tqdm_write",
                       u"\r 38%|███▊      | 1880/5000 [12:00<20:00,  2.61it/s]\r            \r"
                       u"{'loss': 2.1, 'epoch': 0.38}\n\r 38%|███▊      | 1880/5000 [12:00<20:00,  2.61it/s]",
                       {{1880, 2.1}}},
        LossPointsCase{"a_bar_on_the_line_before",
                       u"  4%|▌         | 500/11250 [08:20<1:19:02,  2.27it/s]\n"
                       u"{'loss': 2.3051, 'epoch': 0.13}\n",
                       {{500, 2.3051}}},
        LossPointsCase{"one_bar_gives_one_point_its_step",
                       u" 40%|████      | 500/1000 [01:00<01:00, 8.00it/s]\n{'loss': 2.3}\n{'train_loss': 2.2}\n",
                       {{500, 2.3}, {std::nullopt, 2.2}}},
        LossPointsCase{"a_loss_whose_bar_the_tail_cut_off",
                       u"{'loss': 2.5}\n 40%|████      | 500/1000 [01:00<01:00, 8.00it/s]\n{'loss': 2.3}\n",
                       {{500, 2.3}}},
        LossPointsCase{"a_line_between_the_bar_and_the_loss",
                       u" 40%|████      | 500/1000 [01:00<01:00, 8.00it/s]\nSaving model checkpoint\n{'loss': 2.3}\n",
                       {{std::nullopt, 2.3}}},
        LossPointsCase{"the_largest_step_then_none",
                       u"step 9223372036854775807 loss: 0.5\nloss: 0.4\n",
                       {{int64Max, 0.5}, {std::nullopt, 0.4}}},
        LossPointsCase{
            "a_step_beyond_64_bits_is_none", u"step 99999999999999999999 loss: 0.5\n", {{std::nullopt, 0.5}}},
        LossPointsCase{"nothing", u"", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrainingLogParser, KeepsTheLastLossPoints)
{
    QString long_;
    for (int step = 1; step <= TrainingLogParser::maxLossPoints + 10; ++step)
        long_ += u"step %1 loss: %2\n"_s.arg(step).arg(1.0 / step);
    const QList<TrainingMetric> kept = parse(long_).lossPoints;
    ASSERT_EQ(kept.size(), TrainingLogParser::maxLossPoints);
    EXPECT_EQ(kept.first().step, 11);
    EXPECT_EQ(kept.last().step, TrainingLogParser::maxLossPoints + 10);
}

// ICU ends lines at CR, CR LF, VT, FF, U+0085, U+2028 and U+2029 too: "^" starts a line after each
// and "." never runs over one. Progress bars redraw with a bare CR, so logs are full of them.
TEST(TrainingLogParser, LinesEndAtEveryLineTerminator)
{
    for (const char16_t* end : {u"\r", u"\r\n", u"\n", u"\v", u"\f", u"\u0085", u"\u2028", u"\u2029"}) {
        const QString sep = QString::fromUtf16(end);
        const QString twoLines = u"step 1 | val_loss: 0.5"_s + sep + u"step 2 | val_loss: 0.4"_s + sep;
        const QList<TrainingMetric> points = parse(twoLines).valMetrics;
        ASSERT_EQ(points.size(), 2) << QString::number(sep.front().unicode(), 16).toStdString();
        EXPECT_EQ(points[1].step, 2);
        EXPECT_EQ(points[1].loss, 0.4) << QString::number(sep.front().unicode(), 16).toStdString();
        EXPECT_TRUE(parse(u"step 5"_s + sep + u"val_loss: 0.3"_s).valMetrics.isEmpty())
            << QString::number(sep.front().unicode(), 16).toStdString();
    }
    // A line that holds text outside ASCII still reads.
    EXPECT_EQ(parse(u"Schritt ▸ step 4 | val_loss: 0.9 ✓"_s).valMetrics.size(), 1);
}

TEST(TrainingLogParser, ReadsAHuggingFaceTrainerTailWhoseLossWentNaN)
{
    const ParsedLogSignals s = parse(parserFixture("log-hf-trainer.log"));
    EXPECT_EQ(s.status, RunStatus::stalled);
    EXPECT_EQ(s.warnings, QStringList{nan});
    EXPECT_EQ(s.throughput, 2.29); // the last redraw of the progress bar
    // The Trainer logs Python dicts; the last figure of 'loss' (its nan is no figure, 'eval_loss' no
    // loss).
    EXPECT_EQ(s.loss, 2.0412);
    EXPECT_EQ(s.hyperparameters, (QMap<QString, QString>{{u"epochs"_s, u"3"_s}, {u"learning_rate"_s, u"4.98e-05"_s}}));
    EXPECT_EQ(s.datasetName, std::nullopt);
    EXPECT_EQ(s.checkpointPath, std::nullopt);
    EXPECT_TRUE(s.valMetrics.isEmpty());
}

TEST(TrainingLogParser, ReadsALightningTailThatDiedOfOutOfMemory)
{
    const ParsedLogSignals s = parse(parserFixture("log-lightning.log"));
    EXPECT_EQ(s.status, RunStatus::failed);
    EXPECT_EQ(s.warnings, (QStringList{oom, exception, nccl}));
    EXPECT_EQ(s.loss, 1.874);
    EXPECT_EQ(s.throughput, 3.16);
    // The hyperparameters come from the printed dict of hparams.
    EXPECT_EQ(s.hyperparameters,
              (QMap<QString, QString>{{u"batch_size"_s, u"256"_s},
                                      {u"lr"_s, u"0.1"_s},
                                      {u"momentum"_s, u"0.9"_s},
                                      {u"weight_decay"_s, u"1e-4"_s},
                                      {u"epochs"_s, u"90"_s}}));
    ASSERT_EQ(s.valMetrics.size(), 1);
    EXPECT_EQ(s.valMetrics[0].step, 20020);
    EXPECT_EQ(s.valMetrics[0].loss, 1.98731);
}

TEST(TrainingLogParser, ReadsAPlainPrintTail)
{
    const ParsedLogSignals s = parse(parserFixture("log-plain-print.log"));
    // "nanogpt", "maintenance", "tenant" and "finance" are no NaN.
    EXPECT_EQ(s.status, RunStatus::running);
    EXPECT_TRUE(s.warnings.isEmpty());
    EXPECT_EQ(s.loss, 2.9266); // the last training loss; "val_loss: 2.9794" after it is a validation point
    EXPECT_EQ(s.throughput, 11815);
    EXPECT_EQ(s.datasetName, u"openwebtext");
    EXPECT_EQ(s.modelName, u"gpt2-small");
    EXPECT_EQ(s.checkpointPath, u"/scratch/u3/nanogpt/out/ckpt_5000.pt");
    EXPECT_EQ(s.hyperparameters,
              (QMap<QString, QString>{{u"batch_size"_s, u"12"_s},
                                      {u"lr"_s, u"6e-4"_s},
                                      {u"weight_decay"_s, u"0.1"_s},
                                      {u"max_steps"_s, u"5000"_s},
                                      {u"warmup_steps"_s, u"200"_s},
                                      {u"dropout"_s, u"0.0"_s},
                                      {u"seed"_s, u"1337"_s},
                                      {u"n_layers"_s, u"12"_s},
                                      {u"n_heads"_s, u"12"_s},
                                      {u"d_model"_s, u"768"_s},
                                      {u"seq_len"_s, u"1024"_s},
                                      {u"optimizer"_s, u"AdamW"_s},
                                      {u"scheduler"_s, u"cosine"_s}}));
    ASSERT_EQ(s.valMetrics.size(), 2);
    EXPECT_EQ(s.valMetrics[0].step, 4980);
    EXPECT_EQ(s.valMetrics[1].loss, 2.9794);
}

// Megatron prints "number of nan iterations" on every line: a label, so the run is healthy.
TEST(TrainingLogParser, ReadsAMegatronTailAsHealthy)
{
    const ParsedLogSignals s = parse(parserFixture("log-megatron.log"));
    EXPECT_EQ(s.status, RunStatus::running);
    EXPECT_TRUE(s.warnings.isEmpty());
    EXPECT_EQ(s.loss, 3.405522); // "lm loss: 3.405522E+00" of the last iteration
    EXPECT_EQ(s.throughput, std::nullopt);
    EXPECT_TRUE(s.hyperparameters.isEmpty());
    EXPECT_TRUE(s.valMetrics.isEmpty());
}

// fairseq prints "loss=" beside "nll_loss=" and "loss_scale=": only the first is the loss.
TEST(TrainingLogParser, ReadsAFairseqTailsLossNotItsNLLLoss)
{
    const ParsedLogSignals s = parse(parserFixture("log-fairseq.log"));
    EXPECT_EQ(s.status, RunStatus::running);
    EXPECT_EQ(s.loss, 10.412);
    EXPECT_EQ(s.hyperparameters, (QMap<QString, QString>{{u"lr"_s, u"2.5e-05"_s}}));
}

TEST(TrainingLogParser, ParsesOnSeveralThreadsAtOnce)
{
    const QStringList tails{parserFixture("log-hf-trainer.log"), parserFixture("log-lightning.log"),
                            parserFixture("log-plain-print.log")};
    QList<ParsedLogSignals> expected;
    for (const QString& tail : tails)
        expected.append(parse(tail));

    constexpr int threadCount = 8;
    std::vector<int> mismatches(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                const qsizetype i = (t + round) % tails.size();
                if (parse(tails[i]) != expected[i])
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(threadCount, 0));
}

} // namespace
