// The wizard's last pages offscreen: the launch bar's geometry, the done page's summary, the theme pick and the
// hand-off, over a controller whose world answers at once.
#include "wizard/ScriptedWizardServices.h"

#include "design/components/ODConfigGrid.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODThemePicker.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODTheme.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"
#include "screens/wizard/ODLaunchBar.h"
#include "screens/wizard/ODWizardDoneStep.h"
#include "screens/wizard/ODWizardThemeStep.h"
#include "screens/wizard/ODWizardTourStep.h"

#include <QApplication>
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

class LaunchBarTest : public ::testing::TestWithParam<BarCase> { };

TEST_P(LaunchBarTest, FillCometAndPercentFollowTheProgress)
{
    const BarCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ODLaunchBar::fillWidth(c.progress, 400), c.fill);
    EXPECT_DOUBLE_EQ(ODLaunchBar::cometX(c.progress, 400), c.comet);
    EXPECT_EQ(ODLaunchBar::percentText(c.progress), c.text);
}

INSTANTIATE_TEST_SUITE_P(Progress,
                         LaunchBarTest,
                         ::testing::Values(BarCase{"belowZero", -0.1, 14, 6, u"0%"_s},
                                           BarCase{"zero", 0, 14, 6, u"0%"_s},
                                           BarCase{"half", 0.55, 220, 212, u"55%"_s},
                                           BarCase{"full", 1.0, 400, 392, u"100%"_s},
                                           BarCase{"beyond", 1.3, 400, 392, u"100%"_s}),
                         [](const auto& info) { return std::string(info.param.label); });

class UiConnectionWizardFinish : public ::testing::Test {
protected:
    UiConnectionWizardFinish()
        : preferences(dir.filePath(u"preferences.conf"_s))
    {
        preferences.setReduceMotion(true);
        const WizardDefaults defaults{u"gpu1.lab"_s, u"13110"_s, u"/scratch"_s, u"a@example.org"_s, QString(), 8765};
        view = std::make_unique<ODConnectionWizardView>(new ConnectionWizardController(
                                                            script.services(), defaults, [] {}, [this] { ++finished; }),
                                                        preferences);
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
    EXPECT_EQ(grid->value().rows[3].value, u"SSH key \u00b7 password in Keychain"_s);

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

} // namespace
