// The connection wizard's frame, welcome, connect and verify steps offscreen, over a controller whose world the
// test scripts.
#include "support/MotionTime.h"
#include "wizard/ScriptedWizardServices.h"

#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/WidgetFades.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"
#include "screens/wizard/ODWizardCheckRow.h"
#include "screens/wizard/ODWizardConnectStep.h"
#include "screens/wizard/ODWizardFieldError.h"
#include "screens/wizard/ODWizardHeading.h"
#include "screens/wizard/ODWizardStepCircle.h"
#include "screens/wizard/ODWizardStepRail.h"
#include "screens/wizard/ODWizardVerifyStep.h"
#include "screens/wizard/ODWizardWelcomeStep.h"
#include "screens/wizard/WizardFigures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

using Input = ODWizardConnectStep::Input;

class UiConnectionWizard : public ::testing::Test {
protected:
    UiConnectionWizard()
        : preferences(dir.filePath(u"preferences.conf"_s))
    {
        preferences.setReduceMotion(true);
        const WizardDefaults defaults{u"gpu1.lab"_s, u"13110"_s, u"/scratch"_s, u"a@example.org"_s, QString(), 8765};
        view = std::make_unique<ODConnectionWizardView>(new ConnectionWizardController(
                                                            script.services(), defaults, [] {}, [] {}),
                                                        preferences, ODConnectionWizardView::wholeView);
        view->resize(1100, 900);
        view->show();
        QApplication::processEvents();
    }

    ConnectionWizardController& wizard() const { return view->controller(); }
    ODWizardConnectStep* connectStep() const
    {
        return static_cast<ODWizardConnectStep*>(view->pane(WizardPane::connect));
    }
    ODWizardVerifyStep* verifyStep() const { return static_cast<ODWizardVerifyStep*>(view->pane(WizardPane::verify)); }
    ODField* field(Input input) const { return connectStep()->field(input); }
    bool errorShown(WizardFieldError error) const { return connectStep()->errorLine(error)->isVisibleTo(view.get()); }
    bool continueEnabled() const { return connectStep()->continueButton()->isEnabled(); }

    void getStarted()
    {
        auto* welcome = static_cast<ODWizardWelcomeStep*>(view->pane(WizardPane::welcome));
        QTest::mouseClick(welcome->getStartedButton(), Qt::LeftButton);
        ASSERT_EQ(view->shownPane(), WizardPane::connect);
    }

    // Replaces the field's text by typing, one keystroke after the other.
    void retype(Input input, const QString& text)
    {
        QLineEdit* editor = field(input)->editor();
        editor->setFocus();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
    }

    void fillForm()
    {
        getStarted();
        retype(Input::username, u"ana"_s);
        retype(Input::password, u"pw"_s);
        ASSERT_TRUE(continueEnabled());
    }

    QList<WizardFigures::StepCircle> railLooks(ODWizardStepRail* rail) const
    {
        QList<WizardFigures::StepCircle> looks;
        for (ODWizardStepCircle* circle : rail->circles())
            looks.append(circle->look());
        return looks;
    }

    QList<QColor> connectors() const
    {
        QList<QColor> colors;
        for (ODWizardConnector* connector : view->rail()->connectors())
            colors.append(connector->color());
        return colors;
    }

    // Runs the checks to a failure and looks, a moment after each change, at how far the check row's and the action
    // row's eases have come.
    void expectVerifyMotion(bool reduced)
    {
        test::MotionTime time;
        fillForm();
        QTest::mouseClick(connectStep()->continueButton(), Qt::LeftButton);
        ODWizardVerifyStep* verify = verifyStep();
        QApplication::processEvents();
        ReducedMotion::set(reduced);
        time.step(1000);

        script.answerPassword();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000));
        time.step(0);
        const WidgetFades& checks = verify->checkFades();
        if (reduced) {
            EXPECT_EQ(checks.picturesShown(time.now()), 0);
        } else {
            EXPECT_EQ(checks.picturesShown(time.now()), 1) << "the row's old look fades out over its new one";
            time.step(100);
            EXPECT_EQ(checks.picturesShown(time.now()), 1);
            time.step(100);
            EXPECT_EQ(checks.picturesShown(time.now()), 0) << "after 0.15 s";
        }

        script.answerCheck(WizardCheckStatus::failed(u"no route"_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard().isVerifying(); }, 5000));
        time.step(0);
        const WidgetFades& actions = verify->actionFades();
        ODButton* retry = verify->retryButton();
        ASSERT_TRUE(retry->isVisibleTo(view.get()));
        if (reduced) {
            EXPECT_DOUBLE_EQ(actions.presence(retry, time.now()), 1);
            EXPECT_EQ(actions.picturesShown(time.now()), 0);
            return;
        }
        EXPECT_GT(actions.picturesShown(time.now()), 0) << "the spinner fading out";
        time.step(60);
        EXPECT_GT(actions.presence(retry, time.now()), 0);
        EXPECT_LT(actions.presence(retry, time.now()), 1);
        time.step(80);
        EXPECT_DOUBLE_EQ(actions.presence(retry, time.now()), 1) << "after 0.12 s";
        EXPECT_EQ(actions.picturesShown(time.now()), 0);
        EXPECT_EQ(retry->graphicsEffect(), nullptr);
    }

    QTemporaryDir dir;
    Preferences preferences;
    test::ScriptedWizardServices script;
    std::unique_ptr<ODConnectionWizardView> view;
};

TEST_F(UiConnectionWizard, CardIsWideFrom980AndTheSwitchKeepsTextCursorAndFocus)
{
    getStarted();
    view->resize(980, 900);
    QApplication::processEvents();
    EXPECT_TRUE(view->isWide());
    EXPECT_TRUE(view->rail()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->strip()->isVisibleTo(view.get()));

    retype(Input::host, u"gpu-7.lab"_s);
    QLineEdit* host = field(Input::host)->editor();
    host->setCursorPosition(3);
    ASSERT_EQ(view->focusWidget(), host);
    view->resize(979, 900);
    QApplication::processEvents();
    EXPECT_FALSE(view->isWide());
    EXPECT_FALSE(view->rail()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->strip()->isVisibleTo(view.get()));
    EXPECT_EQ(host->text(), u"gpu-7.lab"_s);
    EXPECT_EQ(host->cursorPosition(), 3);
    // The window's focus stays in the host field, whether or not the offscreen window is the active one.
    EXPECT_EQ(view->focusWidget(), host);
    EXPECT_EQ(wizard().draft().host, u"gpu-7.lab"_s);

    view->resize(980, 900);
    QApplication::processEvents();
    EXPECT_TRUE(view->isWide());
    EXPECT_EQ(view->focusWidget(), host);
}

TEST_F(UiConnectionWizard, FrameKeepsItsColumnAndTopBandToTheWindow)
{
    view->resize(1400, 1000);
    QApplication::processEvents();
    EXPECT_LE(view->column()->width(), WizardFigures::columnMaxWidth + 2 * WizardFigures::columnMargin);
    EXPECT_EQ(view->column()->geometry().top(), 70) << "the top band is 7 % of the height";
    EXPECT_GE(view->column()->height(), 1000 - 70) << "the mark sits at the window's bottom";
}

TEST_F(UiConnectionWizard, RailShowsDoneCurrentAndUpcomingSteps)
{
    using S = WizardRailState;
    const auto looks = [](QList<S> states) {
        QList<WizardFigures::StepCircle> list;
        const QList<WizardStep> steps = allWizardSteps();
        for (qsizetype i = 0; i < steps.size(); ++i)
            list.append(WizardFigures::stepCircle(steps[i], states[i]));
        return list;
    };
    const QColor doneLine = ODColor::withOpacity(ODColor::teal, 0.5);
    EXPECT_EQ(railLooks(view->rail()), looks({S::current, S::upcoming, S::upcoming, S::upcoming}));
    EXPECT_EQ(connectors(), QList<QColor>(3, ODColor::hairline));
    EXPECT_EQ(view->rail()->circles()[0]->look().number, u"1"_s);
    EXPECT_EQ(view->rail()->circles()[0]->look().ring, ODColor::teal);

    fillForm();
    QTest::mouseClick(connectStep()->continueButton(), Qt::LeftButton);
    EXPECT_EQ(view->shownPane(), WizardPane::verify);
    EXPECT_EQ(railLooks(view->rail()), looks({S::done, S::done, S::current, S::upcoming}));
    EXPECT_TRUE(view->rail()->circles()[0]->look().checkmark);
    EXPECT_EQ(connectors(), (QList<QColor>{doneLine, doneLine, ODColor::hairline}));
    EXPECT_EQ(railLooks(view->strip()), railLooks(view->rail()));

    script.answerPassword();
    for (WizardCheckID check : {WizardCheckID::reachable, WizardCheckID::sshAuth, WizardCheckID::agentHealth,
                                WizardCheckID::agentCapabilities}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000));
        script.answerCheck(WizardCheckStatus::passed(title(check)));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard().machine().step == WizardStep::done; }, 5000));
    EXPECT_EQ(railLooks(view->rail()), looks({S::done, S::done, S::done, S::current}));
    EXPECT_EQ(connectors(), QList<QColor>(3, doneLine)) << "the last row has no connector";
}

TEST_F(UiConnectionWizard, DefaultFormShowsUserAndPasswordErrorsUntilBothAreTyped)
{
    getStarted();
    EXPECT_EQ(field(Input::host)->text(), u"gpu1.lab"_s);
    EXPECT_EQ(field(Input::port)->text(), u"13110"_s);
    EXPECT_EQ(field(Input::password)->editor()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(errorShown(WizardFieldError::emptyUsername));
    EXPECT_TRUE(errorShown(WizardFieldError::emptyPassword));
    EXPECT_FALSE(errorShown(WizardFieldError::emptyHost));
    EXPECT_TRUE(field(Input::username)->isInvalid());
    EXPECT_FALSE(field(Input::host)->isInvalid());
    EXPECT_FALSE(continueEnabled());
    EXPECT_EQ(connectStep()->continueButton()->graphicsEffect(), nullptr)
        << "a disabled Continue keeps the house button's look, undimmed";

    retype(Input::username, u"ana"_s);
    EXPECT_FALSE(errorShown(WizardFieldError::emptyUsername));
    EXPECT_FALSE(continueEnabled());
    QLineEdit* password = field(Input::password)->editor();
    password->setFocus();
    QTest::keyClick(password, Qt::Key_P);
    EXPECT_FALSE(errorShown(WizardFieldError::emptyPassword)) << "with the very keystroke";
    EXPECT_TRUE(continueEnabled());
    QTest::keyClick(password, Qt::Key_Backspace);
    EXPECT_TRUE(errorShown(WizardFieldError::emptyPassword));
    EXPECT_FALSE(continueEnabled());

    retype(Input::password, u"pw"_s);
    retype(Input::name, QString());
    EXPECT_TRUE(continueEnabled()) << "the name is never checked";
}

struct PortCase {
    const char* label;
    QString text;
    bool accepted;
};

class UiConnectionWizardPort : public UiConnectionWizard, public ::testing::WithParamInterface<PortCase> { };

TEST_P(UiConnectionWizardPort, PortErrorFollowsTheTypedPort)
{
    fillForm();
    retype(Input::port, GetParam().text);
    EXPECT_EQ(errorShown(WizardFieldError::invalidPort), !GetParam().accepted);
    EXPECT_EQ(field(Input::port)->isInvalid(), !GetParam().accepted);
    EXPECT_EQ(continueEnabled(), GetParam().accepted);
    EXPECT_EQ(connectStep()->errorLine(WizardFieldError::invalidPort)->value(), u"Port must be between 1 and 65535."_s);
}

INSTANTIATE_TEST_SUITE_P(Ports,
                         UiConnectionWizardPort,
                         ::testing::Values(PortCase{"spacedTwentyTwoTwentyTwo", u" 2222 "_s, true},
                                           PortCase{"zero", u"0"_s, false},
                                           PortCase{"tooLarge", u"65536"_s, false},
                                           PortCase{"letters", u"22a"_s, false},
                                           PortCase{"empty", QString(), false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UiConnectionWizard, SpacesOnlyFieldsCountAsEmpty)
{
    fillForm();
    const QList<std::pair<Input, WizardFieldError>> cases{{Input::host, WizardFieldError::emptyHost},
                                                          {Input::username, WizardFieldError::emptyUsername},
                                                          {Input::keyPath, WizardFieldError::emptyKeyPath},
                                                          {Input::password, WizardFieldError::emptyPassword}};
    for (const auto& [input, error] : cases) {
        const QString before = field(input)->text();
        retype(input, u"   "_s);
        EXPECT_TRUE(errorShown(error)) << static_cast<int>(input);
        EXPECT_FALSE(continueEnabled()) << static_cast<int>(input);
        retype(input, before);
        EXPECT_TRUE(continueEnabled()) << static_cast<int>(input);
    }
}

TEST_F(UiConnectionWizard, ReturnInAFieldSubmitsNothing)
{
    fillForm();
    for (Input input : {Input::name, Input::host, Input::username, Input::port, Input::keyPath, Input::password}) {
        QTest::keyClick(field(input)->editor(), Qt::Key_Return);
        QTest::keyClick(field(input)->editor(), Qt::Key_Enter);
    }
    QApplication::processEvents();
    EXPECT_EQ(view->shownPane(), WizardPane::connect);
    EXPECT_TRUE(script.log.isEmpty());
}

TEST_F(UiConnectionWizard, BackThenGetStartedKeepsEveryField)
{
    fillForm();
    retype(Input::name, u"lab-b"_s);
    retype(Input::keyPath, u"~/.ssh/lab"_s);
    const WizardConnectDraft typed = wizard().draft();
    QTest::mouseClick(connectStep()->backButton(), Qt::LeftButton);
    EXPECT_EQ(view->shownPane(), WizardPane::welcome);
    getStarted();
    EXPECT_EQ(wizard().draft(), typed);
    EXPECT_EQ(field(Input::name)->text(), u"lab-b"_s);
    EXPECT_EQ(field(Input::keyPath)->text(), u"~/.ssh/lab"_s);
    EXPECT_EQ(field(Input::password)->text(), u"pw"_s);
}

TEST_F(UiConnectionWizard, VerifyRowsFollowTheRunAndEditIsOffWhileItRuns)
{
    fillForm();
    QTest::mouseClick(connectStep()->continueButton(), Qt::LeftButton);
    ODWizardVerifyStep* verify = verifyStep();
    EXPECT_EQ(verify->heading()->value().subtitle, u"ana@gpu1.lab:13110"_s);
    const auto row = [&](int i) { return verify->rows()[i]; };
    EXPECT_EQ(row(0)->statusLabel()->text(), u"pending"_s);
    EXPECT_EQ(row(0)->figures().color, ODColor::textDim);
    EXPECT_FALSE(verify->editButton()->isEnabled());
    EXPECT_TRUE(verify->checkingIndicator()->isVisibleTo(view.get()));
    EXPECT_FALSE(verify->retryButton()->isVisibleTo(view.get()));

    script.answerPassword();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000));
    EXPECT_EQ(row(0)->statusLabel()->text(), u"checking\u2026"_s);
    EXPECT_EQ(row(0)->figures().color, ODColor::amber);
    EXPECT_TRUE(row(0)->isBreathing());
    EXPECT_FALSE(row(0)->detailLabel()->isVisibleTo(view.get()));

    script.answerCheck(WizardCheckStatus::passed(u"TCP connection to gpu1.lab:13110 succeeded."_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000));
    EXPECT_EQ(row(0)->statusLabel()->text(), u"passed"_s);
    EXPECT_EQ(row(0)->figures().color, ODColor::green);
    EXPECT_EQ(row(0)->detailLabel()->text(), u"TCP connection to gpu1.lab:13110 succeeded."_s);
    EXPECT_TRUE(row(0)->detailLabel()->isVisibleTo(view.get()));
    EXPECT_FALSE(verify->editButton()->isEnabled());

    script.answerCheck(WizardCheckStatus::failed(u"SSH authentication failed: no"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard().isVerifying(); }, 5000));
    EXPECT_EQ(row(1)->statusLabel()->text(), u"failed"_s);
    EXPECT_EQ(row(1)->figures().color, ODColor::red);
    EXPECT_EQ(row(2)->statusLabel()->text(), u"pending"_s);
    EXPECT_TRUE(verify->noteLabel()->isVisibleTo(view.get()));
    EXPECT_EQ(
        verify->noteLabel()->text(),
        u"Stopped after \u201cSSH authentication\u201d failed \u2014 later checks depend on it succeeding first."_s);
    EXPECT_TRUE(verify->editButton()->isEnabled());
    EXPECT_TRUE(verify->retryButton()->isVisibleTo(view.get()));
    EXPECT_FALSE(verify->checkingIndicator()->isVisibleTo(view.get()));

    QTest::mouseClick(verify->editButton(), Qt::LeftButton);
    EXPECT_EQ(view->shownPane(), WizardPane::connect);
    EXPECT_EQ(field(Input::username)->text(), u"ana"_s);
}

TEST_F(UiConnectionWizard, ACheckRowsAndTheActionRowsChangesEase)
{
    expectVerifyMotion(false);
}

TEST_F(UiConnectionWizard, WithMotionReducedACheckRowAndTheActionRowChangeAtOnce)
{
    expectVerifyMotion(true);
}

TEST_F(UiConnectionWizard, UnsavedRecordShowsTheStoresLineInRed)
{
    script.saveFailure = u"Could not save SSH server: Permission denied"_s;
    fillForm();
    QTest::mouseClick(connectStep()->continueButton(), Qt::LeftButton);
    script.answerPassword();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script.checkAnswers.empty(); }, 5000));
        script.answerCheck(WizardCheckStatus::passed(u"ok"_s));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard().isVerifying(); }, 5000));
    EXPECT_EQ(verifyStep()->saveErrorLabel()->text(), u"Could not save SSH server: Permission denied"_s);
    EXPECT_TRUE(verifyStep()->saveErrorLabel()->isVisibleTo(view.get()));
    EXPECT_TRUE(verifyStep()->retryButton()->isVisibleTo(view.get()));
}

// Wrapped prose grows to all its lines at a narrow window: every label holds every line of its text (the layouts
// round the labels' fractional line heights, so a label may end a pixel short of its exact text height, never a
// line).
TEST_F(UiConnectionWizard, WelcomeTextWrapsInFullAt600)
{
    view->resize(600, 900);
    EXPECT_FALSE(view->isWide());
    const QList<QLabel*> labels = view->pane(WizardPane::welcome)->findChildren<QLabel*>();
    ASSERT_GE(labels.size(), 5);
    // Layouts settle in turns (the card follows its new width, then the column follows the card), later on a busy
    // machine: wait until every label holds its lines, then say which does not.
    const auto holdsItsLines = [](QLabel* label) {
        const int lines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
        return label->height() >= lines * label->fontMetrics().lineSpacing() + label->contentsMargins().top();
    };
    const bool settled = QTest::qWaitFor([&] { return std::ranges::all_of(labels, holdsItsLines); }, 5000);
    EXPECT_TRUE(settled) << "a label still short of its lines after 5 s";
    for (QLabel* label : labels) {
        ASSERT_TRUE(label->wordWrap()) << label->text().toStdString();
        const int lines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
        EXPECT_GE(lines, 1) << label->text().toStdString();
        EXPECT_GE(label->height(), lines * label->fontMetrics().lineSpacing() + label->contentsMargins().top())
            << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), view->pane(WizardPane::welcome)->width()) << label->text().toStdString();
    }
}

// The texts that once named one lab's server name the one being set up, and give a GPU count only once it reported.
TEST(WizardFiguresTexts, NameTheServerBeingSetUpAndOnlyAReportedGPUCount)
{
    const struct {
        QString name;
        std::optional<qint64> gpus;
        QString gpusText;
        QString terminalText;
    } cases[] = {
        {u"gpu-west"_s, std::nullopt, u"Who's on which of gpu-west's GPUs \u2014 and what's free right now."_s,
         u"A full SSH session to gpu-west, right inside the app."_s},
        {u"gpu-west"_s, 4, u"Who's on which of gpu-west's 4 GPUs \u2014 and what's free right now."_s,
         u"A full SSH session to gpu-west, right inside the app."_s},
        {u"a100box"_s, 1, u"Who's on a100box's one GPU \u2014 and whether it's free right now."_s,
         u"A full SSH session to a100box, right inside the app."_s},
        {u"  "_s, 0, u"Who's on which of the server's GPUs \u2014 and what's free right now."_s,
         u"A full SSH session to the server, right inside the app."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gpusText.toStdString());
        EXPECT_EQ(WizardFigures::tourGPUsText(c.name, c.gpus), c.gpusText);
        EXPECT_EQ(WizardFigures::tourTerminalText(c.name), c.terminalText);
        EXPECT_FALSE(WizardFigures::connectKeyNote(c.name).contains(u"quarn"_s));
    }
}

// The key note names the server the form describes, its host while the name is blank, as the user types.
TEST_F(UiConnectionWizard, TheKeyNoteNamesTheServerTheFormDescribes)
{
    getStarted();
    auto* note = connectStep()->findChild<QLabel*>(u"wizard-key-note"_s);
    ASSERT_NE(note, nullptr);
    const struct {
        QString name;
        QString named;
    } cases[] = {
        {u"gpu-west"_s, u"gpu-west"_s},
        {QString(), u"gpu1.lab"_s},
    };
    for (const auto& c : cases) {
        retype(Input::name, c.name);
        EXPECT_TRUE(note->text().contains(u"the only method "_s + c.named + u" accepts"_s))
            << note->text().toStdString();
    }
}

// An error line is never cut: under the narrow port field it wraps beside its icon and the form makes room for it.
TEST_F(UiConnectionWizard, AFieldsErrorLineWrapsInFullWhereItIsNarrow)
{
    getStarted();
    const struct {
        Input input;
        WizardFieldError error;
        QString text;
    } cases[] = {
        {Input::port, WizardFieldError::invalidPort, u"0"_s},
        {Input::host, WizardFieldError::emptyHost, u" "_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.input));
        retype(c.input, c.text);
        QApplication::processEvents();
        ODWizardFieldError* line = connectStep()->errorLine(c.error);
        ASSERT_TRUE(line->isVisibleTo(view.get()));
        const QFontMetricsF metrics(ODFont::title(11, QFont::Medium));
        const qreal textWidth = line->width() - SymbolIcons::sideForPointSize(11) - 5;
        const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, line->value());
        EXPECT_GE(line->height() + 0.5, wrapped.height()) << line->value().toStdString() << " at " << line->width();
    }
    // The port's message is longer than its 110 wide column: it takes more than one line there.
    EXPECT_GT(connectStep()->errorLine(WizardFieldError::invalidPort)->height(),
              QFontMetricsF(ODFont::title(11, QFont::Medium)).height() * 1.5);
}

} // namespace
