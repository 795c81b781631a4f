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

} // namespace kestrov
