// The wizard's last pages offscreen: the launch bar's geometry, the done page's summary, the theme pick and the
// hand-off, over a controller whose world answers at once.
#include "wizard/ScriptedWizardServices.h"

#include "design/components/ODConfigGrid.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODThemePicker.h"
#include "design/motion/MotionClock.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODTheme.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"
#include "screens/wizard/ODLaunchBar.h"
#include "screens/wizard/ODWizardDoneStep.h"
#include "screens/wizard/ODWizardHeading.h"
#include "screens/wizard/ODWizardThemeStep.h"
#include "screens/wizard/ODWizardTourStep.h"
#include "support/MotionTime.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct BarCase {
    const char* label;
    double progress;
    qreal fill;
    qreal comet;
    QString text;
};

class UiLaunchBarTable : public ::testing::TestWithParam<BarCase> { };

TEST_P(UiLaunchBarTable, FillCometAndPercentFollowTheProgress)
{
    const BarCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ODLaunchBar::fillWidth(c.progress, 400), c.fill);
    EXPECT_DOUBLE_EQ(ODLaunchBar::cometX(c.progress, 400), c.comet);
    EXPECT_EQ(ODLaunchBar::percentText(c.progress), c.text);

    // A bar 400 wide on a frozen clock lands there once its glide and its count are over.
    test::MotionTime time;
    QTemporaryDir dir;
    const Preferences preferences(dir.filePath(u"preferences.conf"_s));
    ODLaunchBar bar(preferences);
    bar.resize(400, bar.sizeHint().height());
    bar.setProgress(c.progress, true);
    time.advance(600);
    EXPECT_DOUBLE_EQ(bar.shownFillWidth(time.now()), c.fill);
    EXPECT_EQ(bar.shownPercentText(time.now()), c.text);
}

INSTANTIATE_TEST_SUITE_P(Progress,
                         UiLaunchBarTable,
                         ::testing::Values(BarCase{"belowZero", -0.1, 14, 6, u"0%"_s},
                                           BarCase{"zero", 0, 14, 6, u"0%"_s},
                                           BarCase{"half", 0.55, 220, 212, u"55%"_s},
                                           BarCase{"full", 1.0, 400, 392, u"100%"_s},
                                           BarCase{"beyond", 1.3, 400, 392, u"100%"_s}),
                         [](const auto& info) { return std::string(info.param.label); });

// The bar on a frozen motion clock, shown, with the preference the test switches.
class UiLaunchBar : public ::testing::Test {
protected:
    UiLaunchBar()
        : preferences(dir.filePath(u"preferences.conf"_s))
        , bar(preferences)
    {
        MotionClock::setTimeSource([this] { return now; });
        bar.resize(400, bar.sizeHint().height());
        bar.show();
    }
    ~UiLaunchBar() override { MotionClock::setTimeSource({}); }

    // The comet's scale at each of `times` (ms from now on).
    QList<qreal> scales(std::initializer_list<qint64> times)
    {
        const qint64 start = now;
        QList<qreal> list;
        for (qint64 t : times)
            list.append(bar.comet().scale(start + t));
        return list;
    }

    qint64 now = 1000;
    QTemporaryDir dir;
    Preferences preferences;
    ODLaunchBar bar;
};

TEST(ODCometDanthPhase, SwellsShrinksAndRestsOnAnEaseInOut)
{
    const std::pair<qint64, qreal> cases[]
        = {{0, 1.0}, {400, 1.225}, {800, 1.45}, {1200, 1.225}, {1600, 1.0}, {2000, 1.0}, {2400, 1.0}, {3200, 1.45}};
    for (const auto& [elapsed, scale] : cases)
        EXPECT_NEAR(ODCometDanth::phase(elapsed), scale, 0.001) << elapsed;
    EXPECT_LT(ODCometDanth::phase(80), 1.01) << "slow at the start of a leg";
    EXPECT_DOUBLE_EQ(ODCometDanth::opacity(1.0), 1.0);
    EXPECT_NEAR(ODCometDanth::opacity(1.45), 0.65, 1e-9);
}

TEST_F(UiLaunchBar, CometBreathesWhileShownAndStillsUnderReduceMotion)
{
    ASSERT_TRUE(bar.comet().isBreathing());
    EXPECT_TRUE(MotionClock::breathing().isSubscribed(&bar.comet()));
    EXPECT_EQ(scales({0, 800, 1600}), (QList<qreal>{1.0, 1.45, 1.0}));
    const QImage resting = bar.grab().toImage();
    now += 800;
    MotionClock::breathing().tickNow();
    EXPECT_NE(bar.grab().toImage(), resting) << "the swollen comet is drawn";

    // The live preference stills it at once, at its resting size, and no clock ticks for it.
    preferences.setReduceMotion(true);
    EXPECT_FALSE(bar.comet().isBreathing());
    EXPECT_FALSE(MotionClock::breathing().isSubscribed(&bar.comet()));
    EXPECT_EQ(scales({0, 400, 800}), (QList<qreal>{1.0, 1.0, 1.0}));
    EXPECT_EQ(bar.grab().toImage(), resting);

    preferences.setReduceMotion(false);
    EXPECT_TRUE(bar.comet().isBreathing());
    EXPECT_EQ(scales({0, 800}), (QList<qreal>{1.0, 1.45})) << "a new breath starts at rest";
}

TEST_F(UiLaunchBar, HiddenCometRunsNoClock)
{
    QWidget page;
    bar.setParent(&page);
    page.show();
    bar.show();
    ASSERT_TRUE(bar.comet().isBreathing());
    page.hide();
    EXPECT_FALSE(bar.comet().isBreathing());
    EXPECT_FALSE(MotionClock::breathing().isSubscribed(&bar.comet()));
    EXPECT_EQ(bar.comet().scale(now + 800), 1.0);
    page.show();
    EXPECT_TRUE(bar.comet().isBreathing());
    bar.setParent(nullptr);
}

TEST_F(UiLaunchBar, FillGlidesAsToldWhileTheCountFollowsTheLivePreference)
{
    bar.setProgress(0.55, true);
    EXPECT_EQ(bar.shownPercentText(now), u"0%"_s);
    EXPECT_DOUBLE_EQ(bar.shownFillWidth(now), 14);
    EXPECT_EQ(bar.shownPercentText(now + 300), u"28%"_s) << "half way on the ease-in-out";
    EXPECT_NEAR(bar.shownFillWidth(now + 300), 0.55 * 400 / 2, 0.01);
    EXPECT_EQ(bar.shownPercentText(now + 600), u"55%"_s);
    EXPECT_DOUBLE_EQ(bar.shownFillWidth(now + 600), 220);

    // Reduced mid-way: the count lands on its number, while the fill goes on gliding as the launch chose.
    now += 300;
    bar.setProgress(0.8, true);
    preferences.setReduceMotion(true);
    EXPECT_EQ(bar.shownPercentText(now), u"80%"_s);
    EXPECT_LT(bar.shownFillWidth(now + 100), 0.8 * 400);
    EXPECT_DOUBLE_EQ(bar.shownFillWidth(now + 600), 0.8 * 400);
    bar.setProgress(1.0, true);
    EXPECT_EQ(bar.shownPercentText(now), u"100%"_s);

    // A launch that started reduced jumps its fill whatever the preference says now.
    preferences.setReduceMotion(false);
    ODLaunchBar jumping(preferences);
    jumping.resize(400, jumping.sizeHint().height());
    jumping.setProgress(0.55, false);
    EXPECT_DOUBLE_EQ(jumping.shownFillWidth(now), 220);
    EXPECT_EQ(jumping.shownPercentText(now), u"0%"_s);
    EXPECT_EQ(jumping.shownPercentText(now + 600), u"55%"_s);
}

class UiConnectionWizardFinish : public ::testing::Test {
protected:
    UiConnectionWizardFinish()
        : preferences(dir.filePath(u"preferences.conf"_s))
    {
        preferences.setReduceMotion(true);
        const WizardDefaults defaults{u"gpu1.lab"_s, u"13110"_s, u"/scratch"_s, u"a@example.org"_s, QString(), 8765};
        view = std::make_unique<ODConnectionWizardView>(new ConnectionWizardController(
                                                            script.services(), defaults, [] {}, [this] { ++finished; }),
                                                        preferences, ODConnectionWizardView::wholeView);
        view->resize(1100, 900);
        view->show();
    }

    ConnectionWizardController& wizard() const { return view->controller(); }

    // Verified with the name left blank.
    void reachDone()
    {
        wizard().getStarted();
        WizardConnectDraft draft = wizard().draft();
        draft.name = u" "_s;
        draft.username = u"ana"_s;
        draft.password = u"pw"_s;
        wizard().setDraft(draft);
        wizard().startVerification();
        script.answerPassword();
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000));
            script.answerCheck(WizardCheckStatus::passed(u"ok"_s));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownPane() == WizardPane::done; }, 5000));
    }

    QTemporaryDir dir;
    Preferences preferences;
    test::ScriptedWizardServices script;
    int finished = 0;
    std::unique_ptr<ODConnectionWizardView> view;
};

TEST_F(UiConnectionWizardFinish, WalkFromDoneToTheHandOff)
{
    reachDone();
    auto* grid = view->pane(WizardPane::done)->findChild<ODConfigGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->value().rows.size(), 4);
    EXPECT_EQ(grid->value().rows[0], (ODConfigRow{u"Server"_s, u"gpu1.lab"_s})) << "a blank name shows the host";
    EXPECT_EQ(grid->value().rows[1], (ODConfigRow{u"Host"_s, u"ana@gpu1.lab:13110"_s}));
    EXPECT_EQ(view->pane(WizardPane::done)->findChild<ODWizardHeading*>()->value().subtitle.value_or(QString()),
              u"ana@gpu1.lab:13110"_s)
        << "the heading and the Host row read the same";
    EXPECT_EQ(grid->value().rows[3].value, u"SSH key \u00b7 password in the keyring"_s);

    QTest::mouseClick(static_cast<ODWizardDoneStep*>(view->pane(WizardPane::done))->actionButton(), Qt::LeftButton);
    EXPECT_EQ(view->shownPane(), WizardPane::theme);
    auto* theme = static_cast<ODWizardThemeStep*>(view->pane(WizardPane::theme));
    auto* picker = theme->findChild<ODThemePicker*>();
    ASSERT_NE(picker, nullptr);
    ODThemeSwatch* last = picker->swatches().last();
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(preferences.value(u"orivdanth.theme"_s).toString(), last->theme().id);
    EXPECT_EQ(theme->actionButton()->tint(), last->theme().secondary) << "the launch button takes the pick at once";

    QTest::mouseClick(theme->actionButton(), Qt::LeftButton);
    QTest::mouseClick(theme->actionButton(), Qt::LeftButton);
    EXPECT_EQ(view->shownPane(), WizardPane::launch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownPane() == WizardPane::tour; }, 10000));
    EXPECT_EQ(script.log.filter(u"refresh"_s).size(), 2) << "one launch for two presses";
    QTest::mouseClick(static_cast<ODWizardTourStep*>(view->pane(WizardPane::tour))->actionButton(), Qt::LeftButton);
    EXPECT_EQ(finished, 1);
}

// The tour names the server just set up and, once it has reported, its GPU count; before its first report it gives no
// count rather than a made-up one.
TEST_F(UiConnectionWizardFinish, TheTourNamesTheServerAndTheGPUsItReported)
{
    reachDone();
    auto* tour = static_cast<ODWizardTourStep*>(view->pane(WizardPane::tour));
    EXPECT_EQ(tour->gpusText()->text(), u"Who's on which of gpu1.lab's GPUs \u2014 and what's free right now."_s);
    EXPECT_EQ(tour->terminalText()->text(), u"A full SSH session to gpu1.lab, right inside the app."_s);

    script.reportedGPUs.insert(u"gpu1.lab"_s, 8);
    QTest::mouseClick(static_cast<ODWizardDoneStep*>(view->pane(WizardPane::done))->actionButton(), Qt::LeftButton);
    QTest::mouseClick(static_cast<ODWizardThemeStep*>(view->pane(WizardPane::theme))->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownPane() == WizardPane::tour; }, 10000));
    EXPECT_EQ(tour->gpusText()->text(), u"Who's on which of gpu1.lab's 8 GPUs \u2014 and what's free right now."_s);
}

} // namespace
