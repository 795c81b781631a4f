// The first-run wizard in the window it opens in on common laptop screens: every step fits whole, nothing cut and
// nothing past the window's edge or under the desktop's panel.
#include "wizard/ScriptedWizardServices.h"

#include "design/controls/ODButton.h"
#include "design/settings/Preferences.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"
#include "screens/wizard/ODWizardBrandMark.h"
#include "screens/wizard/ODWizardConnectStep.h"
#include "screens/wizard/WizardPane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

// A title bar above the window's content and a desktop panel along the screen's bottom.
constexpr int titleBar = 34;
constexpr int panel = 30;

// Where the wizard lies on the desktop, and the desktop's available area, both in global coordinates.
struct Screen {
    const char* name;
    QRect view;
    QRect area;
};

// The screen's available area less its title bar: the window as it opens when it fits the area (WindowFitter).
constexpr Screen fitted(const char* name, QSize screen)
{
    return {name, QRect(0, titleBar, screen.width(), screen.height() - panel - titleBar),
            QRect(0, 0, screen.width(), screen.height() - panel)};
}

// The window given the screen's full height, or the area's before its frame was known, and then put below its title
// bar: its bottom rows lie under the panel or past the screen.
constexpr Screen reachingUnder(const char* name, QSize screen, int height)
{
    return {name, QRect(0, titleBar, screen.width(), height), QRect(0, 0, screen.width(), screen.height() - panel)};
}

constexpr Screen screens[] = {
    fitted("1440x900", {1440, 900}),
    fitted("1280x800", {1280, 800}),
    reachingUnder("1440x900, the window as tall as the screen", {1440, 900}, 900),
    reachingUnder("1280x800, the window as tall as the available area", {1280, 800}, 770),
};

class UiConnectionWizardFit : public ::testing::Test {
public:
    UiConnectionWizardFit()
        : preferences(dir.filePath(u"preferences.conf"_s))
    {
        preferences.setReduceMotion(true);
    }

    ODConnectionWizardView& open(const Screen& screen)
    {
        const WizardDefaults defaults{u"gpu1.lab"_s, u"13110"_s, u"/scratch"_s, u"a@example.org"_s, QString(), 8765};
        view.reset();
        script = std::make_unique<test::ScriptedWizardServices>();
        view = std::make_unique<ODConnectionWizardView>(new ConnectionWizardController(
                                                            script->services(), defaults, [] {}, [] {}),
                                                        preferences,
                                                        [area = screen.area](const QWidget&) { return area; });
        view->setGeometry(screen.view);
        view->show();
        QApplication::processEvents();
        return *view;
    }

    // The part of the view that shows on the desktop, in the view's coordinates.
    QRect shown(const Screen& screen) const
    {
        return view->rect() & QRect(view->mapFromGlobal(screen.area.topLeft()), screen.area.size());
    }

    // `part` in the view's coordinates.
    QRect placeOf(const QWidget* part) const { return {part->mapTo(view.get(), QPoint(0, 0)), part->size()}; }

    ConnectionWizardController& wizard() const { return view->controller(); }

    // The form filled in but for a port out of range: its error line is the longest under the narrowest field.
    void typeBadPort()
    {
        wizard().getStarted();
        WizardConnectDraft draft = wizard().draft();
        draft.name = u"gpu-west-2"_s;
        draft.username = u"ana.marin"_s;
        draft.password = u"pw"_s;
        draft.portText = u"0"_s;
        wizard().setDraft(draft);
    }

    // Every check run: the first passes, the second fails, so that the note and the actions show.
    void stopAtTheSecondCheck()
    {
        wizard().getStarted();
        WizardConnectDraft draft = wizard().draft();
        draft.username = u"ana"_s;
        draft.password = u"pw"_s;
        wizard().setDraft(draft);
        wizard().startVerification();
        script->answerPassword();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script->checkAnswers.empty(); }, 5000));
        script->answerCheck(WizardCheckStatus::passed(u"Port 13110 answered"_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script->checkAnswers.empty(); }, 5000));
        script->answerCheck(WizardCheckStatus::failed(u"Permission denied (publickey,password)."_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard().isVerifying(); }, 5000));
    }

    void verifyAll()
    {
        wizard().getStarted();
        WizardConnectDraft draft = wizard().draft();
        draft.username = u"ana"_s;
        draft.password = u"pw"_s;
        wizard().setDraft(draft);
        wizard().startVerification();
        script->answerPassword();
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !script->checkAnswers.empty(); }, 5000));
            script->answerCheck(WizardCheckStatus::passed(u"ok"_s));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownPane() == WizardPane::done; }, 5000));
    }

    // What keeps the shown step from fitting whole: a page that needs scrolling, a part past the window's edge or
    // under the panel, a wrapped text given fewer lines than it needs at its width.
    QStringList faults(const Screen& screen) const
    {
        QStringList found;
        const auto* scroll = view->findChild<QScrollArea*>(u"wizard-scroll"_s);
        if (scroll->verticalScrollBar()->maximum() != 0) {
            found << u"the page is %1 tall in a window %2 tall"_s.arg(scroll->widget()->height()).arg(view->height());
        }
        const QRect window = shown(screen);
        for (QWidget* part : view->findChildren<QWidget*>()) {
            if (!part->isVisibleTo(view.get()) || part->size().isEmpty() || qobject_cast<QScrollBar*>(part))
                continue;
            const QRect place = placeOf(part);
            const bool counted = qobject_cast<QAbstractButton*>(part) || qobject_cast<QLabel*>(part)
                || qobject_cast<ODWizardUniversityMark*>(part) || part->objectName() == u"wizard-card"_s;
            if (counted && !window.contains(place)) {
                found << u"%1 %2 at %3..%4 of %5..%6"_s
                             .arg(QString::fromLatin1(part->metaObject()->className()), part->objectName())
                             .arg(place.top())
                             .arg(place.bottom())
                             .arg(window.top())
                             .arg(window.bottom());
            }
            auto* label = qobject_cast<QLabel*>(part);
            if (label && label->wordWrap() && label->hasHeightForWidth()
                && label->height() < label->heightForWidth(label->width())) {
                found << u"cut: "_s + label->text();
            }
        }
        return found;
    }

    void expectWhole(const char* step, const Screen& screen) const
    {
        SCOPED_TRACE(step);
        ASSERT_NE(view->findChild<QScrollArea*>(u"wizard-scroll"_s), nullptr);
        // The frame is chosen again, and rows ease in, once the step's layout has settled.
        [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return faults(screen).isEmpty(); }, 3000);
        EXPECT_EQ(faults(screen).join(u'\n').toStdString(), "");
    }

    QTemporaryDir dir;
    Preferences preferences;
    std::unique_ptr<test::ScriptedWizardServices> script;
    std::unique_ptr<ODConnectionWizardView> view;
};

// Every step, the tallest of each in its fullest state, at each screen, whether the window fits the desktop's
// available area or reaches under its panel.
TEST_F(UiConnectionWizardFit, EveryStepFitsWholeOnCommonLaptopScreens)
{
    const struct {
        const char* name;
        WizardPane pane;
        std::function<void(UiConnectionWizardFit&)> reach;
    } steps[] = {
        {"welcome", WizardPane::welcome, [](UiConnectionWizardFit&) {}},
        {"connect", WizardPane::connect, [](UiConnectionWizardFit& t) { t.typeBadPort(); }},
        {"verify", WizardPane::verify, [](UiConnectionWizardFit& t) { t.stopAtTheSecondCheck(); }},
        {"done", WizardPane::done, [](UiConnectionWizardFit& t) { t.verifyAll(); }},
        {"theme", WizardPane::theme,
         [](UiConnectionWizardFit& t) {
             t.verifyAll();
             t.wizard().showThemeStep();
         }},
        {"tour", WizardPane::tour,
         [](UiConnectionWizardFit& t) {
             t.verifyAll();
             t.wizard().showThemeStep();
             t.wizard().startLaunch(true);
             ASSERT_TRUE(QTest::qWaitFor([&] { return t.view->shownPane() == WizardPane::tour; }, 10000));
         }},
    };
    for (const Screen& screen : screens) {
        for (const auto& step : steps) {
            SCOPED_TRACE(screen.name);
            open(screen);
            step.reach(*this);
            ASSERT_EQ(view->shownPane(), step.pane) << step.name;
            expectWhole(step.name, screen);
        }
    }
}

// Back, Continue and the mark show above the panel, however far the window reaches under it: in a frame chosen for
// the part that shows, and, below what the plainest frame needs, by scrolling the page, whose bar then shows.
TEST_F(UiConnectionWizardFit, BackAndContinueAreReachableAboveThePanel)
{
    const struct {
        Screen screen;
        bool scrolls;
    } cases[] = {
        {{"a short window", QRect(0, titleBar, 1280, 520), QRect(0, 0, 1280, 800)}, true},
        {reachingUnder("a short area under a window as tall as the screen", {1280, 560}, 560), true},
        {{"a window as tall as the screen placed 150 down", QRect(0, 150, 1440, 900), QRect(0, 0, 1440, 870)}, false},
        {{"a window as tall as the screen placed 300 down", QRect(0, 300, 1280, 800), QRect(0, 0, 1280, 770)}, true},
    };
    for (const auto& [screen, scrolls] : cases) {
        SCOPED_TRACE(screen.name);
        open(screen);
        typeBadPort();
        QApplication::processEvents();
        auto* scroll = view->findChild<QScrollArea*>(u"wizard-scroll"_s);
        ASSERT_NE(scroll, nullptr);
        QScrollBar* bar = scroll->verticalScrollBar();
        // The frame is chosen again once the step's layout has settled with its error line.
        [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return (bar->maximum() > 0) == scrolls; }, 3000);
        EXPECT_EQ(bar->maximum() > 0, scrolls) << bar->maximum();
        EXPECT_EQ(bar->isVisible(), bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        const auto* connect = static_cast<ODWizardConnectStep*>(view->pane(WizardPane::connect));
        const QRect window = shown(screen);
        for (const QWidget* part : std::initializer_list<const QWidget*>{
                 connect->backButton(), connect->continueButton(), view->findChild<ODWizardUniversityMark*>()}) {
            ASSERT_NE(part, nullptr);
            const QRect place = placeOf(part);
            EXPECT_TRUE(window.contains(place)) << part->metaObject()->className() << " at " << place.y() << ".."
                                                << place.bottom() << " of " << window.y() << ".." << window.bottom();
        }
    }
}

} // namespace
