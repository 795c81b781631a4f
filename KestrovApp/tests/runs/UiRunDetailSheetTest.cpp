#include "RunsFixtures.h"
#include "design/components/ODWaveChart.h"
#include "screens/runs/ODCheckpointPill.h"
#include "screens/runs/ODRunDetailSheet.h"
#include "screens/runs/ODRunKeyValueGrid.h"
#include "screens/runs/ODRunStatsGrid.h"
#include "screens/runs/ODRunsScreen.h"
#include "shell/ShellWorld.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace runs_test;
using namespace Qt::StringLiterals;

// A training run with two losses, a validation curve, one hyperparameter, one checkpoint and a log.
TrainingRun withSignal()
{
    TrainingRun run = training(u"train"_s, {2.0, 1.5});
    run.valMetrics = {{100, at(10), 1.9}, {200, at(10), 1.7}};
    run.hyperparameters.insert(u"lr"_s, u"3e-4"_s);
    run.checkpoints = {{QUuid::createUuidV5(QUuid(), u"ckpt-1"_s), u"ckpt-1"_s, at(11), 1.0, false}};
    run.logTail = u"12:00:01 step 100 loss 2.0\n12:00:02 step 200 loss 1.5\n"_s;
    return run;
}

// The runs screen over a store that never collects, its sheet opened the way a tile opens it.
class UiRunDetailSheet : public ::testing::Test {
protected:
    UiRunDetailSheet()
    {
        screen = std::make_unique<ODRunsScreen>(ODScreenServices{world.app().store(), world.preferences, {}});
        screen->setClock([] { return noon; });
        screen->resize(900, 700);
        screen->show();
    }

    ODRunDetailSheet* open(const QList<TrainingRun>& runs, const TrainingRun& chosen)
    {
        screen->setStageContext({snapshotOf(runs), {}});
        screen->chooseRun({chosen.serverName, chosen.name});
        QCoreApplication::processEvents();
        return screen->detailSheet();
    }

    static QPushButton* doneButton(ODRunDetailSheet& sheet)
    {
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            if (button->text() == u"Done")
                return button;
        }
        return nullptr;
    }

    test::ShellWorld world;
    std::unique_ptr<ODRunsScreen> screen;
};

TEST_F(UiRunDetailSheet, TheTrainingSignalChoosesTheLayout)
{
    TrainingRun trained = withSignal();
    TrainingRun plain = workload(u"serve"_s, u"gpu-lab-b"_s);
    ODRunDetailSheet* sheet = open({trained, plain}, trained);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_GE(sheet->minimumWidth(), 760);
    EXPECT_GE(sheet->minimumHeight(), 560);
    EXPECT_EQ(sheet->title(), u"train");
    EXPECT_EQ(sheet->subtitle(), u"gpu-lab-a · PyTorch");
    EXPECT_TRUE(sheet->hyperparameterCard()->isVisible());
    EXPECT_FALSE(sheet->factCard()->isVisible());
    EXPECT_EQ(sheet->statsGrid()->cells().size(), 6);
    EXPECT_TRUE(sheet->showsChart());
    EXPECT_TRUE(sheet->valChart()->isVisible());
    EXPECT_EQ(sheet->chartHeader()->text(), u"step 200 · loss 1.5000");
    EXPECT_EQ(sheet->hyperparameterGrid()->pairs().size(), 1);
    EXPECT_TRUE(sheet->bestPill()->isVisible());
    EXPECT_EQ(sheet->bestPill()->value().text, u"★ ckpt-1 · 1.0G");
    EXPECT_FALSE(sheet->previousPill()->isVisible());
    EXPECT_TRUE(sheet->showsLogTail());

    screen->chooseRun({plain.serverName, plain.name});
    EXPECT_EQ(screen->detailSheet(), sheet) << "one sheet follows the choice";
    EXPECT_FALSE(sheet->hyperparameterCard()->isVisible());
    EXPECT_TRUE(sheet->factCard()->isVisible());
    EXPECT_EQ(sheet->statsGrid()->cells().size(), 5);
    EXPECT_FALSE(sheet->showsChart()) << "no history yet: gathering utilization";
    EXPECT_FALSE(sheet->showsLogTail());
    EXPECT_EQ(sheet->factGrid()->pairs().first(), (ODRunKeyValue{u"server"_s, u"gpu-lab-b"_s}));
}

TEST_F(UiRunDetailSheet, DoneEscapeAndClosingTheWindowCloseOnceAndClearTheChoice)
{
    const TrainingRun run = withSignal();
    ODRunDetailSheet* sheet = open({run}, run);
    ASSERT_TRUE(sheet);
    QSignalSpy changes(screen.get(), &ODRunsScreen::detailKeyChanged);
    QSignalSpy closed(sheet, &ODDetailSheet::closed);
    QPushButton* done = doneButton(*sheet);
    ASSERT_TRUE(done);
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(screen->detailKey(), std::nullopt);
    EXPECT_EQ(screen->detailSheet(), nullptr);

    ODRunDetailSheet* again = open({run}, run);
    ASSERT_TRUE(again);
    QSignalSpy closedAgain(again, &ODDetailSheet::closed);
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_EQ(closedAgain.size(), 1);
    EXPECT_EQ(screen->detailKey(), std::nullopt);
    EXPECT_EQ(screen->detailSheet(), nullptr);

    // Closing the window clears it too.
    ODRunDetailSheet* third = open({run}, run);
    ASSERT_TRUE(third);
    QSignalSpy closedThird(third, &ODDetailSheet::closed);
    third->close();
    EXPECT_EQ(closedThird.size(), 1);
    EXPECT_EQ(screen->detailKey(), std::nullopt);
    EXPECT_EQ(screen->detailSheet(), nullptr);
}

TEST_F(UiRunDetailSheet, FollowsNewSnapshotsInPlaceAndHidesWhileItsRunIsGone)
{
    TrainingRun run = withSignal();
    const TrainingRun other = workload(u"other"_s);
    ODRunDetailSheet* sheet = open({run, other}, run);
    ASSERT_TRUE(sheet);
    run.metrics.append({300, at(11), 1.25});
    run.currentLoss = 1.25;
    screen->setStageContext({snapshotOf({run, other}), {}});
    EXPECT_EQ(screen->detailSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->chartHeader()->text(), u"step 300 · loss 1.2500");
    EXPECT_EQ(sheet->statsGrid()->cells().first().value, u"1.2500");

    screen->setStageContext({snapshotOf({other}), {}});
    EXPECT_EQ(screen->detailSheet(), sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(screen->detailKey().has_value());

    screen->setStageContext({snapshotOf({other, run}), {}});
    EXPECT_EQ(screen->detailSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(UiRunDetailSheet, EveryKeyValueRowGetsTheHeightOfItsLine)
{
    TrainingRun run = withSignal();
    run.hyperparameters = {{u"batch_size"_s, u"64"_s},
                           {u"lr"_s, u"3e-4"_s},
                           {u"output_dir"_s, u"/scratch/x"_s},
                           {u"precision"_s, u"bf16"_s},
                           {u"scheduler"_s, u"cosine"_s}};
    ODRunDetailSheet* sheet = open({run}, run);
    ASSERT_TRUE(sheet);
    QTest::qWait(50);
    const QList<QLabel*> labels = sheet->hyperparameterGrid()->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels) {
        if (label->isVisible()) {
            EXPECT_GE(label->height(), label->fontMetrics().height()) << label->text().toStdString();
        }
    }
}

TEST_F(UiRunDetailSheet, ALongNameIsCutInTheMiddle)
{
    TrainingRun run = withSignal();
    run.name = u"llama-3-70b-instruct-"_s + QString(u'x').repeated(300) + u"-final-seed-7"_s;
    ODRunDetailSheet* sheet = open({run}, run);
    ASSERT_TRUE(sheet);
    sheet->resize(ODRunDetailSheet::idealRunSheetSize);
    QCoreApplication::processEvents();
    const QString shown = sheet->shownTitle();
    EXPECT_TRUE(shown.startsWith(u"llama-3-70b")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"seed-7")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
    EXPECT_EQ(sheet->title(), run.name);
}

} // namespace
} // namespace kestrov
