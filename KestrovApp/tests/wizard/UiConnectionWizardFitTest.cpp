// The first-run wizard in the window it opens in on common laptop screens: every step fits whole, nothing cut and
// nothing past the window's edge.
#include "wizard/ScriptedWizardServices.h"

#include "design/settings/Preferences.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"
#include "screens/wizard/ODWizardBrandMark.h"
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

// The window fills the screen's work area (WindowFitter): the screen less a title bar and a desktop panel.
constexpr int windowChrome = 64;

struct Screen {
    const char* name;
    QSize size;
};

constexpr Screen screens[] = {{"1440x900", {1440, 900}}, {"1280x800", {1280, 800}}};

class UiConnectionWizardFit : public ::testing::Test {
public:
    UiConnectionWizardFit()
        : preferences(dir.filePath(u"preferences.conf"_s))
    {
        preferences.setReduceMotion(true);
    }

    ODConnectionWizardView& open(QSize screen)
    {
        const WizardDefaults defaults{u"gpu1.lab"_s, u"13110"_s, u"/scratch"_s, u"a@example.org"_s, QString(), 8765};
        view.reset();
        script = std::make_unique<test::ScriptedWizardServices>();
        view = std::make_unique<ODConnectionWizardView>(new ConnectionWizardController(
                                                            script->services(), defaults, [] {}, [] {}),
                                                        preferences);
        view->resize(screen - QSize(0, windowChrome));
        view->show();
        QApplication::processEvents();
        return *view;
    }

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

    // What keeps the shown step from fitting whole: a page that needs scrolling, a part past the window's edge, a
    // wrapped text given fewer lines than it needs at its width.
    QStringList faults() const
    {
        QStringList found;
        const auto* scroll = view->findChild<QScrollArea*>(u"wizard-scroll"_s);
        if (scroll->verticalScrollBar()->maximum() != 0) {
            found << u"the page is %1 tall in a window %2 tall"_s.arg(scroll->widget()->height()).arg(view->height());
        }
        const QRect window = view->rect();
        for (QWidget* part : view->findChildren<QWidget*>()) {
            if (!part->isVisibleTo(view.get()) || part->size().isEmpty() || qobject_cast<QScrollBar*>(part))
                continue;
            const QRect shown(part->mapTo(view.get(), QPoint(0, 0)), part->size());
            const bool counted = qobject_cast<QAbstractButton*>(part) || qobject_cast<QLabel*>(part)
                || qobject_cast<ODWizardUniversityMark*>(part) || part->objectName() == u"wizard-card"_s;
            if (counted && !window.contains(shown)) {
                found << u"%1 %2 at %3..%4"_s
                             .arg(QString::fromLatin1(part->metaObject()->className()), part->objectName())
                             .arg(shown.top())
                             .arg(shown.bottom());
            }
            auto* label = qobject_cast<QLabel*>(part);
            if (label && label->wordWrap() && label->hasHeightForWidth()
                && label->height() < label->heightForWidth(label->width())) {
                found << u"cut: "_s + label->text();
            }
        }
        return found;
    }

    void expectWhole(const char* step) const
    {
        SCOPED_TRACE(step);
        ASSERT_NE(view->findChild<QScrollArea*>(u"wizard-scroll"_s), nullptr);
        // The frame is chosen again, and rows ease in, once the step's layout has settled.
        [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return faults().isEmpty(); }, 3000);
        EXPECT_EQ(faults().join(u'\n').toStdString(), "");
    }

    QTemporaryDir dir;
    Preferences preferences;
    std::unique_ptr<test::ScriptedWizardServices> script;
    std::unique_ptr<ODConnectionWizardView> view;
};

// Every step, the tallest of each in its fullest state, at each screen.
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
            open(screen.size);
            step.reach(*this);
            ASSERT_EQ(view->shownPane(), step.pane) << step.name;
            expectWhole(step.name);
        }
    }
}

// Below what it needs, the page scrolls, and scrolled to its end it shows the card's last button and the mark.
TEST_F(UiConnectionWizardFit, AWindowTooShortScrollsToEverything)
{
    open({1280, 520});
    typeBadPort();
    QApplication::processEvents();
    auto* scroll = view->findChild<QScrollArea*>(u"wizard-scroll"_s);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    auto* mark = view->findChild<ODWizardUniversityMark*>();
    ASSERT_NE(mark, nullptr);
    const QRect shown(mark->mapTo(view.get(), QPoint(0, 0)), mark->size());
    EXPECT_TRUE(view->rect().contains(shown)) << shown.y() << ".." << shown.bottom() << " of " << view->height();
}

} // namespace
