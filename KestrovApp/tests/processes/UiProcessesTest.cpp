#include "ProcessFixtures.h"
#include "design/controls/ODChip.h"
#include "design/motion/MotionClock.h"
#include "design/motion/WidgetFades.h"
#include "design/tokens/ODColor.h"
#include "screens/processes/ODProcessDataCells.h"
#include "screens/processes/ODProcessDetailSheet.h"
#include "screens/processes/ODProcessKillButton.h"
#include "screens/processes/ODProcessKillCell.h"
#include "screens/processes/ODProcessPagerButton.h"
#include "screens/processes/ODProcessRow.h"
#include "screens/processes/ODProcessSpinner.h"
#include "screens/processes/ODProcessesScreen.h"
#include "support/ActionStore.h"
#include "support/MotionTime.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrov {
namespace {

using namespace processes_test;
using namespace std::chrono_literals;
using enum ProcessKind;
using Status = RemoteProcessTerminationStatus;

// The processes screen over a store whose one configured server is "alpha" of the user "ana", where a process above
// 50 % CPU may be ended by its owner; termination requests
// go to promises the test answers, and an outcome shows for 300 ms.
class UiProcesses : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        ServerConfig alpha;
        alpha.id = QUuid::createUuid();
        alpha.name = QStringLiteral("alpha");
        alpha.host = QStringLiteral("alpha.lab");
        alpha.user = QStringLiteral("ana");
        alpha.wildProcessCPUThreshold = 50;
        useServers({alpha});
        screen = std::make_unique<ODProcessesScreen>(
            ODScreenServices{store(), m_preferences, [](AppSection) {}},
            [this](const ProcessStat& process, ODTerminationPath path) {
                sent.append({process.id(), path});
                promises.append(std::make_shared<QPromise<RemoteProcessTerminationResult>>());
                promises.last()->start();
                return promises.last()->future();
            },
            300ms);
        screen->resize(1100, 900);
        screen->show();
    }

    void TearDown() override { screen.reset(); }

    void show(QList<ProcessStat> processes)
    {
        ODStageContext context;
        context.snapshot.processes = std::move(processes);
        screen->setStageContext(context);
        QCoreApplication::processEvents();
    }

    void answer(qsizetype index, Status status)
    {
        RemoteProcessTerminationResult result;
        result.status = status;
        result.message = QStringLiteral("message");
        promises[index]->addResult(result);
        promises[index]->finish();
        QCoreApplication::processEvents();
    }

    QStringList chipLabels() const
    {
        QStringList labels;
        for (const ODChip* chip : screen->chips())
            labels << chip->value().label;
        return labels;
    }

    ODProcessRow* row(int index) const { return screen->rows().value(index); }

    static ProcessStat busy(qint64 pid)
    {
        ProcessStat p = process(pid);
        p.cpuPercent = 95;
        return p;
    }

    static void click(QWidget* widget, QPoint at = {})
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QCoreApplication::processEvents();
    }

    QList<std::pair<QString, ODTerminationPath>> sent;
    QList<std::shared_ptr<QPromise<RemoteProcessTerminationResult>>> promises;
    std::unique_ptr<ODProcessesScreen> screen;
};

TEST_F(UiProcesses, WithoutProcessesOnlyTheHeadingAndTheEmptyCardShow)
{
    show({});
    EXPECT_TRUE(screen->showsNoProcesses());
    EXPECT_FALSE(screen->showsPager());
    EXPECT_FALSE(screen->footerLabel()->isVisible());
    EXPECT_EQ(chipLabels(), QStringList{"all"});
    EXPECT_TRUE(screen->rows().isEmpty());
}

TEST_F(UiProcesses, PagerWalksTheTableAndAChipStartsAgainOnTheFirstPage)
{
    QList<ProcessStat> table = processes(21, training);
    table.append(process(5000, system));
    show(table);
    EXPECT_EQ(chipLabels(), (QStringList{"all", "training", "system"}));
    ASSERT_TRUE(screen->showsPager());
    EXPECT_EQ(screen->rangeLabel()->text(), QString::fromUtf8("1\u201320 of 22"));
    EXPECT_EQ(screen->pageLabel()->text(), "page 1 / 2");
    EXPECT_FALSE(screen->previousButton()->isEnabled());
    EXPECT_EQ(screen->rows().size(), 20);

    click(screen->nextButton());
    EXPECT_EQ(screen->storedPage(), 1);
    EXPECT_EQ(screen->rangeLabel()->text(), QString::fromUtf8("21\u201322 of 22"));
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    ASSERT_EQ(screen->rows().size(), 2);
    EXPECT_EQ(row(1)->process().pid, 5000);

    // The chip that is already on changes nothing; another kind starts on the first page.
    click(screen->chips()[0]);
    EXPECT_EQ(screen->storedPage(), 1);
    click(screen->chips()[1]);
    EXPECT_EQ(screen->filter(), std::optional(training));
    EXPECT_EQ(screen->storedPage(), 0);
    EXPECT_TRUE(screen->chips()[1]->value().isOn);
    EXPECT_FALSE(screen->chips()[0]->value().isOn);
    EXPECT_EQ(screen->rangeLabel()->text(), QString::fromUtf8("1\u201320 of 21"));
}

TEST_F(UiProcesses, AFilterWhoseKindLeftTheSnapshotShowsNoMatchAboveTheFooter)
{
    show({process(1, gpu), process(2, training)});
    screen->setFilter(gpu);
    show({process(2, training)});
    EXPECT_TRUE(screen->showsNoMatch());
    EXPECT_EQ(chipLabels(), (QStringList{"all", "training"}));
    EXPECT_FALSE(screen->showsPager());
    EXPECT_TRUE(screen->footerLabel()->isVisible());
    EXPECT_EQ(screen->footerLabel()->text(),
              QString::fromUtf8("signal: SIGTERM \u2192 1s verify \u00b7 eligibility scoped by viewer role (user)"));
}

TEST_F(UiProcesses, AStoredPagePastTheEndShowsTheLastPageUntilThePagerMoves)
{
    show(processes(100));
    for (int i = 0; i < 4; ++i)
        click(screen->nextButton());
    EXPECT_EQ(screen->storedPage(), 4);
    show(processes(30));
    EXPECT_EQ(screen->storedPage(), 4);
    EXPECT_EQ(screen->rangeLabel()->text(), QString::fromUtf8("21\u201330 of 30"));
    click(screen->previousButton());
    EXPECT_EQ(screen->storedPage(), 0);
    EXPECT_EQ(screen->pageLabel()->text(), "page 1 / 2");
}

TEST_F(UiProcesses, KillShowsTheSpinnerThenTheOutcomeThenTheButtonAgain)
{
    show({busy(7)});
    ODProcessKillCell* cell = row(0)->killCell();
    ASSERT_EQ(cell->cell().state, ODKillCellState::button);
    ASSERT_TRUE(cell->button()->isEnabled()) << cell->button()->toolTip().toStdString();
    EXPECT_EQ(cell->button()->toolTip(), "Eligible for process termination: CPU 95% >= 50%.");

    click(cell->button());
    click(cell->button());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], std::pair(QStringLiteral("alpha-7"), ODTerminationPath::own));
    EXPECT_EQ(cell->cell().state, ODKillCellState::terminating);
    EXPECT_TRUE(cell->spinner()->isVisible());
    EXPECT_FALSE(cell->button()->isVisible());
    // A new snapshot keeps the request's state: it follows the process, not the position.
    show({busy(3), busy(7)});
    EXPECT_EQ(row(1)->killCell()->cell().state, ODKillCellState::terminating);
    EXPECT_EQ(row(0)->killCell()->cell().state, ODKillCellState::button);

    answer(0, Status::rejected);
    EXPECT_EQ(row(1)->killCell()->cell().text, "rejected");
    EXPECT_FALSE(row(1)->killCell()->spinner()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return row(1)->killCell()->cell().state == ODKillCellState::button; }, 3000));
}

TEST_F(UiProcesses, RowsThatJoinOrLeaveFadeAndTheKillCellCrossFadesUnlessMotionIsReduced)
{
    test::MotionTime time;
    for (const bool reduce : {false, true}) {
        m_preferences.setReduceMotion(reduce);
        // Processes of their own each time, so no earlier request's outcome is still shown.
        const qint64 base = reduce ? 10 : 0;
        show({busy(base + 1), busy(base + 2)});
        time.step(1000);
        show({busy(base + 2), busy(base + 3)});
        // The first leaves and fades where it stood; the third joins and fades in; the second stays as it is.
        const auto rowOf = [&](qint64 pid) {
            const QList<ODProcessRow*> rows = screen->rows();
            const auto found
                = std::ranges::find_if(rows, [pid](const ODProcessRow* r) { return r->process().pid == pid; });
            return found == rows.end() ? nullptr : *found;
        };
        ODProcessRow* joined = rowOf(base + 3);
        ODProcessRow* stayed = rowOf(base + 2);
        ASSERT_TRUE(joined && stayed);
        EXPECT_EQ(screen->rowFades().picturesShown(time.now()), reduce ? 0 : 1) << reduce;
        EXPECT_DOUBLE_EQ(screen->rowFades().presence(joined, time.now()), reduce ? 1 : 0) << reduce;
        EXPECT_DOUBLE_EQ(screen->rowFades().presence(stayed, time.now()), 1);
        time.step(250);
        EXPECT_EQ(screen->rowFades().picturesShown(time.now()), 0);
        EXPECT_DOUBLE_EQ(screen->rowFades().presence(joined, time.now()), 1);
        EXPECT_EQ(joined->graphicsEffect(), nullptr);

        // A request starting cross-fades the button into the spinner over 0.15 s.
        ODProcessKillCell* cell = stayed->killCell();
        click(cell->button());
        ASSERT_EQ(cell->cell().state, ODKillCellState::terminating);
        EXPECT_DOUBLE_EQ(cell->shownBlend(time.now()), reduce ? 1 : 0) << reduce;
        time.advance(75);
        if (!reduce) {
            EXPECT_GT(cell->shownBlend(time.now()), 0.3);
            EXPECT_LT(cell->shownBlend(time.now()), 1);
        }
        time.step(75);
        EXPECT_DOUBLE_EQ(cell->shownBlend(time.now()), 1);
        EXPECT_EQ(cell->spinner()->graphicsEffect(), nullptr);
        answer(sent.size() - 1, Status::sent);
        show({});
    }
}

TEST_F(UiProcesses, ADisabledButtonNeverSendsAndStillExplainsWhy)
{
    show({process(7)});
    ODProcessKillButton* button = row(0)->killCell()->button();
    ASSERT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(),
              "Refusing to signal pid 7 because it is below the configured CPU, RAM, and GPU "
              "pressure thresholds.");
    click(button);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(screen->detailProcessID());
}

TEST_F(UiProcesses, TheKillColumnNeverOpensTheDetailAndTheDataCellsDo)
{
    ProcessStat elsewhere = process(9, training, QStringLiteral("ana"), QStringLiteral("<b>node7</b>"));
    show({busy(7), elsewhere});
    ODProcessKillCell* dash = row(1)->killCell();
    EXPECT_EQ(dash->cell().state, ODKillCellState::unavailable);
    EXPECT_FALSE(dash->toolTip().contains(u"<b>")) << "a server's name is shown as written, never as markup";
    click(dash);
    click(row(0)->killCell());
    EXPECT_FALSE(screen->detailProcessID());

    // The gap between the pid and owner cells belongs to the clickable group.
    ODProcessDataCells* cells = row(1)->dataCells();
    EXPECT_EQ(cells->toolTip(), "Open pid 9 detail");
    click(cells, QPoint(68, cells->height() / 2));
    EXPECT_EQ(screen->detailProcessID(), std::optional(elsewhere.id()));
    EXPECT_EQ(screen->detailProcess(), std::optional(elsewhere));
    show({busy(7)});
    EXPECT_FALSE(screen->detailProcess()) << "a process that left the snapshot has no detail";
}

// Two configured servers of one name give their processes one identity. Whatever the snapshots, the table holds
// exactly one row widget per row of its page, each shown once, in the page's order.
struct SharedIdentities {
    const char* name;
    QList<QList<qint64>> snapshots; // pids on "alpha", one list per snapshot
};

class UiProcessesSharingAnIdentity : public UiProcesses, public ::testing::WithParamInterface<SharedIdentities> { };

TEST_P(UiProcessesSharingAnIdentity, LeaveNoRowBehind)
{
    for (const QList<qint64>& pids : GetParam().snapshots) {
        QList<ProcessStat> table;
        for (qint64 pid : pids)
            table.append(process(pid));
        show(table);
        const qsizetype onPage = std::min<qsizetype>(pids.size(), 20);
        const QList<ODProcessRow*> rows = screen->rows();
        ASSERT_EQ(rows.size(), onPage);
        EXPECT_EQ(QSet<ODProcessRow*>(rows.begin(), rows.end()).size(), onPage) << "one widget per row";
        EXPECT_EQ(screen->findChildren<ODProcessRow*>().size(), onPage) << "no row widget is left over";
        for (qsizetype i = 0; i < onPage; ++i)
            EXPECT_EQ(rows[i]->process().pid, pids[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Snapshots,
                         UiProcessesSharingAnIdentity,
                         ::testing::Values(SharedIdentities{"NoTwins", {{1, 2}, {2, 3}}},
                                           SharedIdentities{"TwoRowsThreeTimes", {{7, 7}, {7, 7}, {7, 7}}},
                                           SharedIdentities{"ThreeAmongOthers", {{1, 7, 7, 7, 2}, {7, 7, 7}, {1, 2}}},
                                           SharedIdentities{"ATwinComesAndGoes", {{7}, {7, 7}, {7}, {7, 7, 7}, {}}},
                                           SharedIdentities{"TwinsPastThePage",
                                                            {{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                              12, 13, 14, 15, 16, 17, 18, 19, 21, 21, 21},
                                                             {21, 21, 21, 1}}}),
                         [](const ::testing::TestParamInfo<SharedIdentities>& info) { return info.param.name; });

TEST_F(UiProcesses, TheRowLightsUpUnderThePointer)
{
    show({busy(7)});
    ODProcessRow* hovered = row(0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(hovered, &enter);
    EXPECT_TRUE(hovered->isHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hovered, &leave);
    EXPECT_FALSE(hovered->isHovered());
}

TEST_F(UiProcesses, AnotherOwnersProcessTakesTheGeneralPathAndIsNotEligible)
{
    const ProcessStat other = process(8, training, QStringLiteral("bob"));
    show({other});
    EXPECT_FALSE(row(0)->killCell()->button()->isEnabled());
    EXPECT_EQ(screen->eligibility(other)->rejectionReason, RemoteProcessTerminationFailureReason::notProcessOwner);
    screen->performKill(other);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].second, ODTerminationPath::general);
}

TEST_F(UiProcesses, TheDetailSheetFollowsTheRequestAndClosesOnceOrWhenItsProcessLeaves)
{
    ProcessStat target = busy(7);
    target.command = QStringLiteral("  python train.py --epochs 90\n--resume  ");
    show({target, busy(3)});
    click(row(0)->dataCells(), QPoint(20, row(0)->dataCells()->height() / 2));
    ODProcessDetailSheet* sheet = screen->detailSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->subtitle(), "pid 7 · alpha");
    EXPECT_EQ(sheet->commandLabel()->text(), "python train.py --epochs 90\n--resume");
    EXPECT_TRUE(sheet->commandLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(sheet->shownStatus().text, "eligible");

    // The sheet is modal: the request comes from the row's action, as its button would send it.
    screen->performKill(target);
    EXPECT_EQ(sheet->shownStatus(), (ODProcessEligibilityStatus{"terminating…", ODColor::amber}));
    answer(0, Status::sent);
    EXPECT_EQ(sheet->shownStatus(), (ODProcessEligibilityStatus{"sent", ODColor::green}));
    EXPECT_EQ(sheet->eligibilityMessage(), "Eligible for process termination: CPU 95% >= 50%.")
        << "the card keeps describing the eligibility, not the outcome";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->shownStatus().text == "eligible"; }, 3000));

    QSignalSpy closed(sheet, &ODDetailSheet::closed);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(screen->detailProcessID());
    EXPECT_EQ(screen->detailSheet(), nullptr);

    screen->openDetail(target.id());
    ASSERT_TRUE(screen->detailSheet());
    show({busy(3)});
    EXPECT_EQ(screen->detailSheet(), nullptr) << "the process left the snapshot";
    EXPECT_FALSE(screen->detailProcessID());
}

} // namespace
} // namespace kestrov
