// The runs screen over a real store collecting from the lab's server: a stand-in python training of the lab account,
// found through the real process table and its log by the real discovery, shows as one tile with its loss curve, and
// stays that one tile after another pass; a training that keeps logging shows its curve beyond one log tail.
#include "QtPrinting.h"

#include "screens/runs/ODRunDetailSheet.h"
#include "screens/runs/ODRunTile.h"
#include "screens/runs/ODRunsScreen.h"
#include "store/LossCurves.h"
#include "support/LabActionStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using test::awaitFuture;

constexpr int remoteWait = test::labRemoteWait;

// Writes its loss lines once, then holds its pid like a long training.
const QString standInTraining = uR"py(import time
with open("train.log", "a") as log:
    for step in range(1, 4):
        log.write("step %d loss: %.4f 12.5 it/s\n" % (step, 1.0 / step))
time.sleep(600)
)py"_s;

// Writes a loss line every tenth of a second, as a training logs its steps: its log's tail moves on between passes.
const QString loggingTraining = uR"py(import time
step = 0
while True:
    with open("train.log", "a") as log:
        for _ in range(5):
            step += 1
            log.write("step %d loss: %.6f 12.5 it/s\n" % (step, 1.0 / step))
    time.sleep(0.5)
)py"_s;

// nanoGPT's loop: a loss line every iteration; every 250 an evaluation line and a checkpoint save that takes a while.
// Every training point it prints goes to points.txt too, as "<step> <loss as printed>".
const QString nanoGPTTraining = uR"py(import math, time
def loss(i, phase=0.0):
    return 2.0 + 9.0 * math.exp(-i / 300.0) + 0.05 * math.sin(i * 1.7 + phase)
with open("train.log", "a") as log, open("points.txt", "a") as points:
    log.write("tokens per iteration will be: 491,520\nInitializing a new model from scratch\nnumber of parameters: 123.59M\n")
    it = 0
    while True:
        if it % 250 == 0:
            log.write("step %d: train loss %.4f, val loss %.4f\n" % (it, loss(it, 1) - 0.01, loss(it, 2) + 0.7))
            if it > 0:
                log.write("saving checkpoint to out\n")
                log.flush()
                time.sleep(2)
        value = "%.4f" % loss(it)
        log.write("iter %d: loss %s, time 98.50ms, mfu 30.00%%\n" % (it, value))
        log.flush()
        points.write("%d %s\n" % (it, value))
        points.flush()
        it += 1
        time.sleep(0.03)
)py"_s;

// A Hugging Face Trainer: a tqdm bar redrawn with a carriage return every step, a loss dict every 10 steps through
// tqdm.write (which blanks the bar first), every 250 an evaluation bar and its dict. The dicts carry no step: the bar
// says it.
const QString trainerTraining = uR"py(import math, time
def loss(i):
    return 2.0 + 9.0 * math.exp(-i / 300.0) + 0.05 * math.sin(i * 1.7)
def bar(n, total):
    cells = n * 80 // total
    drawn = "\u2588" * (cells // 8) + (" \u258f\u258e\u258d\u258c\u258b\u258a\u2589"[cells % 8] if cells % 8 else "")
    return "%3d%%|%s| %d/%d [00:%02d<10:00,  2.61it/s]" % (n * 100 // total, drawn.ljust(10), n, total, n % 60)
with open("train.log", "a", encoding="utf-8") as log, open("points.txt", "a") as points:
    log.write("***** Running training *****\n  Num examples = 80,000\n  Total optimization steps = 5000\n")
    shown = bar(0, 5000)
    log.write("\r" + shown)
    step = 0
    while True:
        step += 1
        shown = bar(step, 5000)
        log.write("\r" + shown)
        if step % 10 == 0:
            value = round(loss(step), 4)
            log.write("\r" + " " * len(shown) + "\r")
            log.write(str({"loss": value, "grad_norm": 1.25, "learning_rate": 4.98e-05, "epoch": round(step / 5000, 2)}) + "\n")
            log.write("\r" + shown)
            points.write("%d %r\n" % (step, value))
            points.flush()
        if step % 250 == 0:
            for batch in (0, 21, 42, 63):
                log.write("\r" + bar(batch, 63))
            log.flush()
            time.sleep(1)
            log.write("\r" + " " * 60 + "\r" + str({"eval_loss": round(loss(step) + 0.5, 4), "epoch": round(step / 5000, 2)}) + "\n")
            log.write("\r" + shown)
        log.flush()
        time.sleep(0.02)
)py"_s;

class OnLabRunsScreen : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        // The usual table: the stand-in training holds GPU memory, which keeps it among the rows however busy the
        // machine is.
        m_server.processLimit = ServerConfig::defaultProcessLimit;
        collectForReal();
        m_runName = u"lab-"_s + QUuid::createUuid().toString(QUuid::Id128).left(8);
        m_screen = std::make_unique<ODRunsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        m_screen->resize(1100, 900);
        m_screen->show();
    }

    void TearDown() override
    {
        m_screen.reset();
        LabActionStoreTest::TearDown();
        if (!m_folder.isEmpty())
            shell(u"rm -rf "_s + ShellQuote::quoted(m_folder));
    }

    // Starts `script` in a fresh folder of the lab account, holding GPU memory so that it anchors the account's
    // run, and waits until its log holds three lines.
    qint64 startTraining(const QString& script = standInTraining)
    {
        const CommandOutput folder = shell(u"mktemp -d"_s);
        if (!folder)
            return 0;
        m_folder = folder->trimmed();
        const CommandOutput written = shell(u"printf '%s' "_s + ShellQuote::quoted(script) + u" > "_s
                                            + ShellQuote::quoted(m_folder + u"/train.py"_s));
        if (!written)
            return 0;
        // The folder comes from mktemp: letters, digits, dots and slashes only, so it stands in the line unquoted.
        const qint64 pid = start(
            m_server, u"cd "_s + m_folder + u" && exec python3 train.py --run_name "_s + m_runName + u" --lr 0.001"_s);
        if (pid <= 0)
            return 0;
        holdGPUMemory(m_server, pid);
        const bool logged = QTest::qWaitFor(
            [&] {
                const CommandOutput lines = shell(u"wc -l < "_s + ShellQuote::quoted(m_folder + u"/train.log"_s));
                return lines && lines->trimmed().toInt() >= 3;
            },
            remoteWait);
        return logged ? pid : 0;
    }

    void showStore() { m_screen->setStageContext({store().visibleSnapshot(), store().visibleSnapshotHistory()}); }

    // The tiles of the stand-in's run.
    QList<ODRunTile*> standInTiles() const
    {
        QList<ODRunTile*> found;
        for (ODRunTile* tile : m_screen->tiles()) {
            if (tile->figures().name == m_server.user + u" · "_s + m_runName)
                found.append(tile);
        }
        return found;
    }

    // Collects until the stand-in's run shows with its loss.
    bool collectUntilShown()
    {
        for (int pass = 0; pass < 12; ++pass) {
            if (awaitFuture(store().refresh(false), remoteWait)) {
                showStore();
                const QList<ODRunTile*> tiles = standInTiles();
                if (!tiles.isEmpty() && !tiles[0]->figures().stats.isEmpty()
                    && tiles[0]->figures().stats[0].value == u"0.3333")
                    return true;
            }
            QTest::qWait(500);
        }
        return false;
    }

    bool aLaterPassShowsTheRunOnce(const ODRunTileFigures& first)
    {
        for (int pass = 0; pass < 6; ++pass) {
            if (awaitFuture(store().refresh(false), remoteWait)) {
                showStore();
                const QList<ServerSummary>& servers = store().visibleSnapshot().servers;
                const QList<ODRunTile*> tiles = standInTiles();
                if (!servers.isEmpty() && servers.first().state == ServerConnectionState::connected && tiles.size() == 1
                    && tiles[0]->figures().key == first.key)
                    return true;
            }
            QTest::qWait(500);
        }
        return false;
    }

    // The training points the stand-in printed so far, from its points.txt.
    QList<std::pair<qint64, double>> printedPoints()
    {
        QList<std::pair<qint64, double>> points;
        const CommandOutput text = shell(u"cat "_s + ShellQuote::quoted(m_folder + u"/points.txt"_s));
        if (!text)
            return points;
        for (const QString& line : text->split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u' ');
            if (fields.size() == 2)
                points.append({fields[0].toLongLong(), fields[1].toDouble()});
        }
        return points;
    }

    std::unique_ptr<ODRunsScreen> m_screen;
    QString m_folder;
    QString m_runName;
};

} // namespace

TEST_F(OnLabRunsScreen, AStandInTrainingShowsAsOneTileWithItsLossAndStaysOneTile)
{
    ASSERT_GT(startTraining(), 0) << "the stand-in training did not start or write its log";
    ASSERT_TRUE(collectUntilShown()) << "the stand-in's run never showed with its loss";

    QList<ODRunTile*> tiles = standInTiles();
    ASSERT_EQ(tiles.size(), 1);
    const ODRunTileFigures first = tiles[0]->figures();
    EXPECT_EQ(first.key.serverName, m_server.name);
    EXPECT_EQ(first.status.badge, u"RUNNING");
    EXPECT_EQ(first.stats.size(), 3) << "a run with a loss is shown as a training";
    EXPECT_EQ(first.stats[0].id, u"LOSS");
    EXPECT_EQ(first.stats[1].value, u"12") << "12.5 samples a second, to even";
    // The three loss lines of the log's tail are the curve.
    EXPECT_EQ(first.sparkline.kind, ODRunSparkKind::loss);
    EXPECT_EQ(first.sparkline.series, (QList<double>{1.0, 0.5, 0.3333}));

    // Later passes: the same run in the same one tile. Other lab tests running at the same time start GPU
    // processes of the same account, which may hold the account's run for a pass, so the test looks at a few passes
    // that read the server and wants one of them to show the run once, as it was.
    ASSERT_TRUE(aLaterPassShowsTheRunOnce(first)) << "no later pass showed the stand-in's run as one tile";
    tiles = standInTiles();
    ASSERT_EQ(tiles.size(), 1);
    EXPECT_EQ(tiles[0]->figures().key, first.key);
    EXPECT_EQ(tiles[0]->figures().identity(), first.identity());

    // Clicking it chooses exactly that run.
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    ASSERT_TRUE(m_screen->detailRun());
    EXPECT_EQ(m_screen->detailRun()->name, first.name);
    EXPECT_EQ(m_screen->detailRun()->serverName, m_server.name);
}

// A training that logs a loss line every tenth of a second: a pass's tail holds its last 200 lines, and the curve on
// the tile and in the detail sheet grows past them from the points kept across passes, bounded, each step once.
TEST_F(OnLabRunsScreen, ATrainingThatKeepsLoggingShowsItsLossCurveBeyondOneTail)
{
    ASSERT_GT(startTraining(loggingTraining), 0) << "the stand-in training did not start or write its log";
    ODRunTileFigures shown;
    for (int pass = 0; pass < 40 && shown.sparkline.series.size() <= 200; ++pass) {
        if (awaitFuture(store().refresh(false), remoteWait)) {
            showStore();
            const QList<ODRunTile*> tiles = standInTiles();
            if (tiles.size() == 1)
                shown = tiles[0]->figures();
        }
        QTest::qWait(500);
    }
    EXPECT_EQ(shown.sparkline.kind, ODRunSparkKind::loss);
    ASSERT_GT(shown.sparkline.series.size(), 200) << "the curve never grew past one tail's lines";
    EXPECT_LE(shown.sparkline.series.size(), LossCurves::pointsKept);

    const std::optional<TrainingRun> run = RunsFigures::run(store().visibleSnapshot(), shown.key);
    ASSERT_TRUE(run);
    for (qsizetype i = 1; i < run->metrics.size(); ++i) {
        ASSERT_EQ(run->metrics[i].step, run->metrics[i - 1].step + 1) << "each step once, in order, at " << i;
        EXPECT_NEAR(run->metrics[i].loss, 1.0 / static_cast<double>(run->metrics[i].step), 1e-6);
    }

    QList<ODRunTile*> tiles = standInTiles();
    ASSERT_EQ(tiles.size(), 1);
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    ASSERT_TRUE(m_screen->detailSheet());
    const ODRunDetailFigures& sheet = m_screen->detailSheet()->figures();
    EXPECT_TRUE(sheet.training);
    EXPECT_TRUE(sheet.charts());
    EXPECT_EQ(sheet.trainSeries.size(), run->metrics.size());
    EXPECT_TRUE(sheet.chartHeader.startsWith(u"step "_s + QString::number(run->metrics.last().step) + u" · loss "_s))
        << sheet.chartHeader.toStdString();
}

// A stand-in training printing its log the way common training scripts do, collected pass by pass while it runs: after
// every pass the run's curve is a stretch of the training points it printed, exactly (steps and values, no evaluation
// among them), and the tile and the detail sheet show it.
class OnLabRunsScreenPrintedLog : public OnLabRunsScreen, public ::testing::WithParamInterface<const QString*> { };

TEST_P(OnLabRunsScreenPrintedLog, TheCurveIsThePrintedTrainingPoints)
{
    ASSERT_GT(startTraining(*GetParam()), 0) << "the stand-in training did not start or write its log";
    int checkedPasses = 0;
    qint64 lastStep = 0;
    for (int pass = 0; pass < 40 && (checkedPasses < 8 || lastStep <= 300); ++pass) {
        QTest::qWait(500);
        if (!awaitFuture(store().refresh(false), remoteWait))
            continue;
        showStore();
        const QList<ODRunTile*> tiles = standInTiles();
        if (tiles.size() != 1)
            continue;
        const ODRunTileFigures tile = tiles[0]->figures();
        const std::optional<TrainingRun> run = RunsFigures::run(store().visibleSnapshot(), tile.key);
        if (!run || !run->currentLoss || run->metrics.isEmpty())
            continue;
        const QList<std::pair<qint64, double>> printed = printedPoints();
        const auto first = std::ranges::find(printed, run->metrics.first().step, &std::pair<qint64, double>::first);
        ASSERT_NE(first, printed.end()) << "step " << run->metrics.first().step << " was never printed";
        const qsizetype at = first - printed.begin();
        ASSERT_LE(at + run->metrics.size(), printed.size()) << "the curve holds points never printed";
        for (qsizetype i = 0; i < run->metrics.size(); ++i) {
            ASSERT_EQ(std::pair(run->metrics[i].step, run->metrics[i].loss), printed[at + i])
                << "point " << i << " of " << run->metrics.size() << " in pass " << pass;
        }
        QList<double> losses;
        for (const TrainingMetric& point : run->metrics)
            losses.append(point.loss);
        if (losses.size() >= 2) {
            EXPECT_EQ(tile.sparkline.series, losses);
        }
        lastStep = run->metrics.last().step;
        ++checkedPasses;
    }
    ASSERT_GE(checkedPasses, 8) << "too few passes showed the stand-in's run";
    EXPECT_GT(lastStep, 250) << "the training never got past its first evaluation";

    QList<ODRunTile*> tiles = standInTiles();
    ASSERT_EQ(tiles.size(), 1);
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    ASSERT_TRUE(m_screen->detailSheet());
    const ODRunDetailFigures& sheet = m_screen->detailSheet()->figures();
    const std::optional<TrainingRun> run = m_screen->detailRun();
    ASSERT_TRUE(run && !run->metrics.isEmpty());
    const QString lastLoss = QString::number(run->metrics.last().loss, 'f', 4);
    EXPECT_EQ(sheet.chartHeader, u"step "_s + QString::number(run->metrics.last().step) + u" · loss "_s + lastLoss);
    EXPECT_EQ(sheet.trainSeries.size(), run->metrics.size());
    EXPECT_EQ(tiles[0]->figures().stats[0].value, lastLoss) << "the tile's loss is the last training loss";
}

INSTANTIATE_TEST_SUITE_P(Logs,
                         OnLabRunsScreenPrintedLog,
                         ::testing::Values(&nanoGPTTraining, &trainerTraining),
                         [](const auto& info) {
                             return std::string(info.param == &nanoGPTTraining ? "NanoGPT" : "Trainer");
                         });

} // namespace kestrov
