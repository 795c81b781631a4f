#include "AlertsFixtures.h"
#include "design/components/ODDanthDot.h"
#include "design/components/ODDot.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/motion/WidgetFades.h"
#include "screens/alerts/ODAlertCapsule.h"
#include "screens/alerts/ODAlertDetailSheet.h"
#include "screens/alerts/ODAlertJumpButton.h"
#include "screens/alerts/ODAlertRow.h"
#include "screens/alerts/ODAlertsScreen.h"
#include "shell/SectionScreens.h"
#include "shell/ShellWorld.h"
#include "support/MotionTime.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace alerts_test;
using namespace Qt::StringLiterals;

const KestrovAlert ssh = alertOf(u"ssh"_s,
                                 AlertSeverity::critical,
                                 u"SSH brute-force attempt"_s,
                                 u"212 failed logins"_s,
                                 u"gpu-lab-a"_s,
                                 std::nullopt,
                                 minutesAgo(2));
const KestrovAlert temperature = alertOf(u"temp"_s,
                                         AlertSeverity::warning,
                                         u"GPU temperature high"_s,
                                         u"GPU 3 is at 87 C."_s,
                                         u"gpu-lab-a"_s,
                                         std::nullopt,
                                         minutesAgo(5));
const KestrovAlert disk = alertOf(u"disk"_s,
                                  AlertSeverity::info,
                                  u"Disk space low"_s,
                                  u"/scratch is 91% full"_s,
                                  u"gpu-lab-b"_s,
                                  std::nullopt,
                                  minutesAgo(9));

// The alerts screen as the content switch builds it, shown, with a record of where it navigates.
class UiAlertsScreen : public ::testing::Test {
protected:
    UiAlertsScreen()
    {
        ODScreen* made = SectionScreens::forSection(AppSection::alerts)
                             .make({world.app().store(), world.preferences,
                                    [this](AppSection section) { navigated.append(section); }});
        screen.reset(qobject_cast<ODAlertsScreen*>(made));
        if (!screen)
            delete made;
    }

    void show(const QList<KestrovAlert>& alerts, const QList<LabEvent>& events = {})
    {
        screen->setClock([] { return noon; });
        screen->setStageContext({snapshotOf(alerts, events), {}});
        if (!screen->isVisible()) {
            screen->resize(900, 800);
            screen->show();
        }
        QCoreApplication::processEvents();
    }

    ODAlertRow* rowOf(const KestrovAlert& alert) const
    {
        for (ODAlertRow* row : screen->rows()) {
            if (row->figures().id == alert.id)
                return row;
        }
        return nullptr;
    }

    test::ShellWorld world;
    std::unique_ptr<ODAlertsScreen> screen;
    QList<AppSection> navigated;
};

TEST_F(UiAlertsScreen, WithoutAlertsTheHeadingShowsThreeZeroPillsOverTheEmptyCard)
{
    ASSERT_TRUE(screen) << "the alerts section builds the alerts screen";
    show({});
    EXPECT_TRUE(screen->showsEmptyState());
    EXPECT_EQ(screen->title()->text(), u"Alerts");
    ASSERT_EQ(screen->pills().size(), 3);
    EXPECT_EQ(screen->pills()[0]->value().text, u"0 critical");
    EXPECT_EQ(screen->pills()[1]->value().text, u"0 warning");
    EXPECT_EQ(screen->pills()[2]->value().text, u"0 info");

    show({disk, ssh, temperature});
    EXPECT_FALSE(screen->showsEmptyState());
    ASSERT_EQ(screen->rows().size(), 3);
    EXPECT_EQ(screen->rows()[0]->figures().id, ssh.id);
    EXPECT_EQ(screen->rows()[2]->figures().id, disk.id);
    EXPECT_EQ(screen->pills()[0]->value().text, u"1 critical");
}

TEST_F(UiAlertsScreen, TheJumpButtonNavigatesWithoutOpeningTheSheet)
{
    ASSERT_TRUE(screen);
    show({ssh});
    ODAlertJumpButton* jump = rowOf(ssh)->jumpButton();
    ASSERT_TRUE(jump->isVisible());
    EXPECT_EQ(jump->toolTip(), u"open network map");
    QTest::mouseClick(jump, Qt::LeftButton, {}, jump->rect().center());
    EXPECT_EQ(navigated, QList<AppSection>{AppSection::connectionMap});
    EXPECT_EQ(screen->detailAlertID(), std::nullopt);
    EXPECT_EQ(screen->detailSheet(), nullptr);
}

TEST_F(UiAlertsScreen, ARowClickOpensTheSheetWhichFollowsTheAlertAwayAndBack)
{
    ASSERT_TRUE(screen);
    show({ssh, temperature});
    ODAlertRow* row = rowOf(temperature);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, 10));
    EXPECT_EQ(screen->detailAlertID(), temperature.id);
    ASSERT_TRUE(screen->detailSheet());
    EXPECT_TRUE(screen->detailSheet()->isVisible());
    EXPECT_TRUE(navigated.isEmpty());

    // Gone from the snapshot: the sheet hides, the choice stays.
    show({ssh});
    EXPECT_EQ(screen->detailAlertID(), temperature.id);
    EXPECT_FALSE(screen->detailSheet() && screen->detailSheet()->isVisible());

    // Back with a changed message: the sheet shows again with the newest version.
    KestrovAlert hotter = temperature;
    hotter.message = u"GPU 3 is at 91 C."_s;
    show({ssh, hotter});
    ASSERT_TRUE(screen->detailSheet());
    EXPECT_TRUE(screen->detailSheet()->isVisible());
    EXPECT_EQ(screen->detailSheet()->messageLabel()->text(), u"GPU 3 is at 91 C.");

    // Closed by the user, it stays closed through the alert's absence and return.
    QTest::keyClick(screen->detailSheet(), Qt::Key_Escape);
    EXPECT_EQ(screen->detailAlertID(), std::nullopt);
    show({ssh});
    show({ssh, hotter});
    EXPECT_EQ(screen->detailSheet(), nullptr);
}

TEST_F(UiAlertsScreen, AChangedMessageShowsInTheOpenSheetAndTheRowStaysTheSameWidget)
{
    ASSERT_TRUE(screen);
    show({ssh, temperature});
    ODAlertRow* before = rowOf(ssh);
    screen->openAlert(ssh.id);
    KestrovAlert changed = ssh;
    changed.message = u"300 failed logins"_s;
    changed.severity = AlertSeverity::warning;
    show({changed, temperature});
    EXPECT_EQ(rowOf(changed), before);
    EXPECT_EQ(before->figures().message, u"300 failed logins");
    ASSERT_TRUE(screen->detailSheet());
    EXPECT_EQ(screen->detailSheet()->messageLabel()->text(), u"300 failed logins");
    EXPECT_EQ(screen->detailSheet()->figures().severityWord, u"Warning");
}

TEST_F(UiAlertsScreen, AReplacementAtTheSameCountAppearsAtOnceWhileAnAddedAlertAnimates)
{
    ASSERT_TRUE(screen);
    show({ssh, temperature});
    show({ssh, disk});
    ODAlertRow* replacing = rowOf(disk);
    ASSERT_TRUE(replacing);
    EXPECT_DOUBLE_EQ(screen->rowFades().presence(replacing, MotionClock::now()), 1);
    EXPECT_EQ(replacing->graphicsEffect(), nullptr);
    EXPECT_EQ(screen->rowFades().picturesShown(MotionClock::now()), 0) << "the replaced one goes at once";

    show({ssh, disk, temperature});
    ODAlertRow* added = rowOf(temperature);
    ASSERT_TRUE(added);
    EXPECT_LT(screen->rowFades().presence(added, MotionClock::now()), 1);
    EXPECT_GT(screen->rowFades().raisedBy(added, MotionClock::now()), 0) << "it comes down from above";
    EXPECT_NE(added->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(screen->rowFades().presence(rowOf(ssh), MotionClock::now()), 1);
}

// The screen's motion runs whatever the motion preference says: an alert that goes rises as it fades out over the
// list's 0.25 s, and one that comes down as it fades in, with motion reduced too.
TEST_F(UiAlertsScreen, AnAlertThatGoesRisesAsItFadesEvenWithMotionReduced)
{
    ASSERT_TRUE(screen);
    test::MotionTime time;
    ReducedMotion::set(true);
    show({ssh, temperature, disk});
    time.step(300);
    ODAlertRow* leaving = rowOf(temperature);
    ASSERT_TRUE(leaving);
    const QRect stood = leaving->geometry();

    show({ssh, disk});
    const WidgetFades& fades = screen->rowFades();
    EXPECT_EQ(fades.picturesShown(time.now()), 1) << "a picture of the alert that went";
    EXPECT_EQ(fades.slidOffset(rowOf(disk), time.now()).y(), stood.height() + 10)
        << "the one below slides up into its place";
    time.step(125);
    EXPECT_EQ(fades.picturesShown(time.now()), 1);
    EXPECT_GT(fades.slidOffset(rowOf(disk), time.now()).y(), 0);
    EXPECT_LT(fades.slidOffset(rowOf(disk), time.now()).y(), stood.height() + 10);
    time.step(150);
    EXPECT_EQ(fades.picturesShown(time.now()), 0);
    EXPECT_EQ(fades.slidOffset(rowOf(disk), time.now()), QPointF());
}

// A row's arrow brightens over 0.12 s as the pointer enters and dims again as it leaves, with frames between, whatever
// the motion preference says.
TEST_F(UiAlertsScreen, TheHoverArrowEasesWhateverTheMotionPreference)
{
    ASSERT_TRUE(screen);
    test::MotionTime time;
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "motion on");
        ReducedMotion::set(reduced);
        show({ssh});
        ODAlertRow* row = rowOf(ssh);
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->arrowOpacity(time.now()), 0.45);

        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
        QCoreApplication::sendEvent(row, &enter);
        EXPECT_TRUE(MotionClock::transitions().isSubscribed(row)) << "the row asks for frames";
        time.step(60);
        EXPECT_GT(row->arrowOpacity(time.now()), 0.45);
        EXPECT_LT(row->arrowOpacity(time.now()), 1);
        time.step(70);
        EXPECT_DOUBLE_EQ(row->arrowOpacity(time.now()), 1);
        EXPECT_FALSE(MotionClock::transitions().isSubscribed(row)) << "and none once the arrow stands";

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, &leave);
        time.step(60);
        EXPECT_GT(row->arrowOpacity(time.now()), 0.45);
        EXPECT_LT(row->arrowOpacity(time.now()), 1);
        time.step(70);
        EXPECT_DOUBLE_EQ(row->arrowOpacity(time.now()), 0.45);
    }
}

TEST_F(UiAlertsScreen, ALongTitleIsCutAtTwoLinesAndTheMessageNever)
{
    ASSERT_TRUE(screen);
    KestrovAlert wordy = disk;
    wordy.title = QString(u"a long alert title that goes on "_s).repeated(10);
    wordy.message = QString(u"and a message that goes on for a good while "_s).repeated(10);
    show({wordy});
    ODAlertRow* row = rowOf(wordy);
    const QStringList title = row->titleLines(row->width());
    ASSERT_EQ(title.size(), 2);
    EXPECT_TRUE(title.last().endsWith(QChar(0x2026)));
    const QStringList message = row->messageLines(row->width());
    EXPECT_GT(message.size(), 2);
    EXPECT_EQ(message.join(u' ').simplified(), wordy.message.simplified());
    EXPECT_GE(row->height(), row->heightForWidth(row->width()));
}

TEST_F(UiAlertsScreen, RowsTakeTabFocusAndOpenWithReturnOrSpace)
{
    ASSERT_TRUE(screen);
    show({ssh, temperature});
    ODAlertRow* row = rowOf(temperature);
    EXPECT_EQ(row->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_EQ(screen->detailAlertID(), temperature.id);
    screen->clearDetail();
    QTest::keyClick(rowOf(ssh), Qt::Key_Space);
    EXPECT_EQ(screen->detailAlertID(), ssh.id);
}

TEST_F(UiAlertsScreen, ACriticalAlertBreathesWhateverTheMotionPreference)
{
    ASSERT_TRUE(screen);
    ASSERT_TRUE(world.preferences.reduceMotion());
    show({ssh, temperature});
    EXPECT_TRUE(rowOf(ssh)->pulse()->isVisible());
    EXPECT_TRUE(rowOf(ssh)->pulse()->breathesAlways());
    EXPECT_FALSE(rowOf(ssh)->dot()->isVisible());
    EXPECT_TRUE(rowOf(temperature)->dot()->isVisible());
    EXPECT_FALSE(rowOf(temperature)->pulse()->isVisible());
}

} // namespace
} // namespace kestrov
