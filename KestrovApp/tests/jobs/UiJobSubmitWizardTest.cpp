#include "design/components/ODConfigGrid.h"
#include "design/components/ODScreenHeading.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/controls/ODSegments.h"
#include "design/controls/ODStepper.h"
#include "screens/jobs/ODJobSubmitWizard.h"
#include "support/ActionStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using test::ScriptedRunner;

bool isSubmit(const ScriptedRunner::Call& call)
{
    return call.command.startsWith(QStringLiteral("sbatch "));
}

// The wizard of the user "u7" on the server "gpu-lab-a" at 14:32 local time over a scripted runner whose sbatch
// answers `answer`; while holding, the submission waits for the test.
class UiJobSubmitWizard : public ::testing::Test {
protected:
    UiJobSubmitWizard()
    {
        m_server.name = QStringLiteral("gpu-lab-a");
        m_server.host = QStringLiteral("gpu-lab-a.example");
        m_server.user = QStringLiteral("u7");
        m_runner->setAnswer([this](const ScriptedRunner::Call&) { return answer; });
    }

    ODJobSubmitWizard& open(std::optional<ServerConfig> server)
    {
        m_wizard = std::make_unique<ODJobSubmitWizard>(
            m_preferences, SlurmClient(m_runner), std::move(server), QStringLiteral("u7"),
            [this](const QString& id) { submitted.append(id); }, [this] { return now; });
        m_wizard->show();
        return *m_wizard;
    }
    ODJobSubmitWizard& open() { return open(m_server); }

    static void type(ODField* field, const QString& text)
    {
        field->editor()->selectAll();
        QTest::keyClicks(field->editor(), text);
        if (text.isEmpty())
            QTest::keyClick(field->editor(), Qt::Key_Backspace);
    }

    // The submissions sent, each without the tag it carries (see tags()).
    QList<QString> sentCommands() const
    {
        QList<QString> out;
        for (const ScriptedRunner::Call& call : m_runner->calls()) {
            if (isSubmit(call))
                out.append(QString(call.command).remove(tagOption()));
        }
        return out;
    }

    // The tag each submission carried, in order.
    QStringList tags() const
    {
        QStringList out;
        for (const ScriptedRunner::Call& call : m_runner->calls()) {
            if (isSubmit(call))
                out.append(tagOption().match(call.command).captured(1));
        }
        return out;
    }

    static const QRegularExpression& tagOption()
    {
        static const QRegularExpression option(QStringLiteral(" --comment='(kestrov-[0-9a-f]{32})'"));
        return option;
    }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(QStringLiteral("preferences.conf"))};
    std::shared_ptr<ScriptedRunner> m_runner = std::make_shared<ScriptedRunner>();
    ServerConfig m_server;
    QDateTime now{QDate(2026, 3, 2), QTime(14, 32)};
    CommandOutput answer = QStringLiteral("Submitted batch job 4711\n");
    QList<QString> submitted;
    std::unique_ptr<ODJobSubmitWizard> m_wizard;
};

TEST_F(UiJobSubmitWizard, OpensOnTheFormWithItsDefaults)
{
    ODJobSubmitWizard& wizard = open();
    EXPECT_EQ(wizard.state(), ODJobSubmitState::editing);
    EXPECT_EQ(wizard.findChild<ODScreenHeading*>()->value(),
              (ODScreenHeadingValue{QStringLiteral("Submit job"), QStringLiteral("→ gpu-lab-a")}));
    EXPECT_EQ(wizard.nameField()->text(), QStringLiteral("u7-1432"));
    EXPECT_EQ(wizard.directoryField()->text(), QStringLiteral("~"));
    EXPECT_EQ(wizard.modeSegments()->selection(), QVariant(false));
    EXPECT_EQ(wizard.gpusStepper()->value(), 1);
    EXPECT_EQ(wizard.hoursStepper()->value(), 4);
    EXPECT_TRUE(wizard.commandField()->isVisible());
    EXPECT_FALSE(wizard.scriptField()->isVisible());
    EXPECT_TRUE(wizard.commandHint()->isVisible());
    EXPECT_EQ(wizard.commandHint()->text(), QStringLiteral("a command is required"));
    EXPECT_FALSE(wizard.submitButton()->isEnabled());
    EXPECT_TRUE(wizard.cancelButton()->isEnabled());
    EXPECT_FALSE(wizard.submittingLabel()->isVisible());
    EXPECT_FALSE(wizard.errorLabel()->isVisible());
    EXPECT_GE(wizard.width(), ODJobSubmitWizard::minimumSheetWidth);
    EXPECT_EQ(wizard.minimumWidth(), ODJobSubmitWizard::minimumSheetWidth);
    EXPECT_EQ(wizard.windowModality(), Qt::WindowModal);
}

TEST_F(UiJobSubmitWizard, EditingThenSubmittingThenSubmittedWithTheValuesOfThePress)
{
    ODJobSubmitWizard& wizard = open();
    type(wizard.nameField(), QStringLiteral("  my run "));
    type(wizard.commandField(), QStringLiteral(" python train.py --epochs 10 "));
    type(wizard.directoryField(), QStringLiteral(" ~/runs "));
    QTest::mouseClick(wizard.gpusStepper()->incrementButton(), Qt::LeftButton);
    EXPECT_FALSE(wizard.commandHint()->isVisible());
    ASSERT_TRUE(wizard.submitButton()->isEnabled());
    m_runner->hold(true);
    QTest::mouseClick(wizard.submitButton(), Qt::LeftButton);

    EXPECT_EQ(wizard.state(), ODJobSubmitState::submitting);
    EXPECT_FALSE(wizard.cancelButton()->isEnabled());
    EXPECT_FALSE(wizard.submitButton()->isEnabled());
    EXPECT_TRUE(wizard.submittingLabel()->isVisible());
    EXPECT_EQ(wizard.submittingLabel()->text(), QStringLiteral("submitting…"));
    // Edits while sbatch runs change nothing of the job, and a second press sends nothing.
    type(wizard.nameField(), QStringLiteral("other"));
    type(wizard.commandField(), QStringLiteral("rm -rf ~"));
    QTest::mouseClick(wizard.gpusStepper()->incrementButton(), Qt::LeftButton);
    QTest::mouseClick(wizard.submitButton(), Qt::LeftButton);
    wizard.submit();
    ASSERT_EQ(sentCommands().size(), 1);
    EXPECT_EQ(sentCommands().first(),
              SlurmClient::submitCommand(QStringLiteral("my run"), QStringLiteral("python train.py --epochs 10"),
                                         QStringLiteral("~/runs"), 2, 4));
    EXPECT_TRUE(submitted.isEmpty());

    m_runner->releaseOne();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.state() == ODJobSubmitState::submitted; }));
    EXPECT_EQ(wizard.submittedJobID(), QStringLiteral("4711"));
    EXPECT_EQ(submitted, QList<QString>{QStringLiteral("4711")}) << "the jobs screen refetches once";
    EXPECT_FALSE(wizard.form()->isVisible());
    EXPECT_TRUE(wizard.submittedView()->isVisible());
    EXPECT_EQ(wizard.submittedGrid()->value(),
              (ODConfigGridValue{{{QStringLiteral("Job ID"), QStringLiteral("4711")},
                                  {QStringLiteral("Name"), QStringLiteral("my run")},
                                  {QStringLiteral("GPUs"), QStringLiteral("2")},
                                  {QStringLiteral("Time limit"), QStringLiteral("4h")}},
                                 2}));
    EXPECT_EQ(wizard.findChild<ODScreenHeading*>()->value().title, QStringLiteral("Submit job"));
    QTest::mouseClick(wizard.doneButton(), Qt::LeftButton);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(submitted.size(), 1);
}

TEST_F(UiJobSubmitWizard, AFailureShowsSbatchsWordsAndKeepsEveryFieldForAnotherTry)
{
    answer = std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(
        1,
        QStringLiteral("sbatch: error: Batch job submission failed: Requested node configuration is not "
                       "available\n"))));
    ODJobSubmitWizard& wizard = open();
    wizard.modeSegments()->segments()[1]->click();
    type(wizard.scriptField(), QStringLiteral("~/train.sh"));
    type(wizard.nameField(), QStringLiteral("sweep"));
    wizard.gpusStepper()->setValue(4);
    wizard.hoursStepper()->setValue(12);
    QTest::mouseClick(wizard.submitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.submitError().has_value(); }));

    EXPECT_EQ(wizard.state(), ODJobSubmitState::editing);
    EXPECT_EQ(wizard.errorLabel()->text(),
              QStringLiteral("sbatch: error: Batch job submission failed: Requested node configuration is not "
                             "available"));
    EXPECT_TRUE(wizard.errorLabel()->isVisible());
    EXPECT_EQ(wizard.errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(wizard.modeSegments()->selection(), QVariant(true));
    EXPECT_EQ(wizard.scriptField()->text(), QStringLiteral("~/train.sh"));
    EXPECT_EQ(wizard.nameField()->text(), QStringLiteral("sweep"));
    EXPECT_EQ(wizard.directoryField()->text(), QStringLiteral("~"));
    EXPECT_EQ(wizard.gpusStepper()->value(), 4);
    EXPECT_EQ(wizard.hoursStepper()->value(), 12);
    EXPECT_TRUE(wizard.submitButton()->isEnabled());
    EXPECT_TRUE(wizard.cancelButton()->isEnabled());
    EXPECT_TRUE(submitted.isEmpty());

    // Another try clears the old text while it runs.
    m_runner->hold(true);
    QTest::mouseClick(wizard.submitButton(), Qt::LeftButton);
    EXPECT_FALSE(wizard.errorLabel()->isVisible());
    EXPECT_EQ(sentCommands().size(), 2);
    EXPECT_EQ(sentCommands().last(),
              SlurmClient::submitScriptCommand(QStringLiteral("sweep"), QStringLiteral("~/train.sh"),
                                               QStringLiteral("~"), 4, 12));
    answer = QStringLiteral("Submitted batch job 12\n");
    m_runner->releaseOne();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.state() == ODJobSubmitState::submitted; }));
}

TEST_F(UiJobSubmitWizard, StepperStayInTheirRangesByMouseAndKeys)
{
    ODJobSubmitWizard& wizard = open();
    ODStepper* gpus = wizard.gpusStepper();
    ODStepper* hours = wizard.hoursStepper();
    EXPECT_FALSE(gpus->decrementButton()->isEnabled()) << "at 1 the minus is off";
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(gpus->incrementButton(), Qt::LeftButton);
    EXPECT_EQ(gpus->value(), 4);
    EXPECT_FALSE(gpus->incrementButton()->isEnabled());
    EXPECT_TRUE(gpus->decrementButton()->isEnabled());
    EXPECT_EQ(gpus->valueLabel()->text(), QStringLiteral("4"));

    // Tab from the working directory reaches the GPUs, then the hours; Up and Down step and stop at the ends.
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    wizard.directoryField()->editor()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(wizard.directoryField()->editor(), Qt::Key_Tab);
    EXPECT_TRUE(gpus->hasFocus());
    QTest::keyClick(gpus, Qt::Key_Down);
    EXPECT_EQ(gpus->value(), 3);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(gpus, Qt::Key_Down);
    EXPECT_EQ(gpus->value(), 1);
    QTest::keyClick(gpus, Qt::Key_Tab);
    EXPECT_TRUE(hours->hasFocus());
    QTest::keyClick(hours, Qt::Key_Up);
    EXPECT_EQ(hours->value(), 5);
    hours->setValue(167);
    QTest::keyClick(hours, Qt::Key_Up);
    QTest::keyClick(hours, Qt::Key_Up);
    EXPECT_EQ(hours->value(), 168);
    EXPECT_FALSE(hours->incrementButton()->isEnabled());
    hours->setValue(1000);
    EXPECT_EQ(hours->value(), 168);
    hours->setValue(-3);
    EXPECT_EQ(hours->value(), 1);
    EXPECT_FALSE(hours->decrementButton()->isEnabled());
    QTest::mouseClick(hours->decrementButton(), Qt::LeftButton);
    EXPECT_EQ(hours->value(), 1);
}

TEST_F(UiJobSubmitWizard, SwitchingModesKeepsBothTextsAndSendsOnlyTheActiveOne)
{
    ODJobSubmitWizard& wizard = open();
    type(wizard.commandField(), QStringLiteral("python train.py"));
    EXPECT_TRUE(wizard.submitButton()->isEnabled());
    wizard.modeSegments()->segments()[1]->click();
    EXPECT_FALSE(wizard.commandField()->isVisible());
    EXPECT_TRUE(wizard.scriptField()->isVisible());
    EXPECT_EQ(wizard.scriptHint()->text(), QStringLiteral("a script path is required"));
    EXPECT_TRUE(wizard.scriptHint()->isVisible());
    EXPECT_FALSE(wizard.submitButton()->isEnabled()) << "only the active mode's text counts";
    type(wizard.scriptField(), QStringLiteral("~/jobs/it's here.sh"));
    EXPECT_FALSE(wizard.scriptHint()->isVisible());
    wizard.modeSegments()->segments()[0]->click();
    EXPECT_EQ(wizard.commandField()->text(), QStringLiteral("python train.py"));
    type(wizard.commandField(), QStringLiteral(" \t"));
    EXPECT_TRUE(wizard.commandHint()->isVisible());
    EXPECT_FALSE(wizard.submitButton()->isEnabled());
    type(wizard.commandField(), QStringLiteral("python train.py"));
    wizard.modeSegments()->segments()[1]->click();
    EXPECT_EQ(wizard.scriptField()->text(), QStringLiteral("~/jobs/it's here.sh"));
    QTest::mouseClick(wizard.submitButton(), Qt::LeftButton);
    ASSERT_EQ(sentCommands().size(), 1);
    EXPECT_EQ(sentCommands().first(),
              SlurmClient::submitScriptCommand(QStringLiteral("u7-1432"), QStringLiteral("~/jobs/it's here.sh"),
                                               QStringLiteral("~"), 1, 4));
    EXPECT_FALSE(sentCommands().first().contains(QStringLiteral("train.py")));
}

TEST_F(UiJobSubmitWizard, ABlankNameSubmitsUnderTheDefaultOfTheMomentShownAsPlaceholder)
{
    ODJobSubmitWizard& wizard = open();
    type(wizard.nameField(), QString());
    type(wizard.commandField(), QStringLiteral("nvidia-smi"));
    type(wizard.directoryField(), QStringLiteral("   "));
    now = QDateTime(QDate(2026, 3, 2), QTime(9, 7));
    wizard.nameField()->editor()->grab();
    EXPECT_EQ(wizard.nameField()->editor()->placeholderText(), QStringLiteral("u7-0907"));
    now = QDateTime(QDate(2026, 3, 2), QTime(9, 8));
    QTest::mouseClick(wizard.submitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.state() == ODJobSubmitState::submitted; }));
    EXPECT_EQ(
        sentCommands().first(),
        SlurmClient::submitCommand(QStringLiteral("u7-0908"), QStringLiteral("nvidia-smi"), QStringLiteral("~"), 1, 4));
    EXPECT_EQ(wizard.submittedGrid()->value().rows[1].value, QStringLiteral("u7-0908"));
}

TEST_F(UiJobSubmitWizard, EscapeCancelsWhileEditingIsIgnoredWhileSubmittingAndIsDoneOnceSubmitted)
{
    ODJobSubmitWizard& editing = open();
    QTest::keyClick(&editing, Qt::Key_Escape);
    EXPECT_FALSE(editing.isVisible());
    EXPECT_EQ(editing.result(), QDialog::Rejected);
    EXPECT_TRUE(sentCommands().isEmpty());

    ODJobSubmitWizard& wizard = open();
    type(wizard.commandField(), QStringLiteral("sleep 60"));
    m_runner->hold(true);
    QTest::mouseClick(wizard.submitButton(), Qt::LeftButton);
    QTest::keyClick(&wizard, Qt::Key_Escape);
    wizard.close();
    EXPECT_TRUE(wizard.isVisible()) << "nothing closes the sheet while sbatch runs";
    m_runner->releaseOne();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.state() == ODJobSubmitState::submitted; }));
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

// sbatch that outlives its time limit may have queued the job all the same. The sheet says so, looks for the job by
// the tag the submission carried, and sends no second submission until it knows: a found job is the submission's,
// a queue without it lets the user submit again, and an unreadable queue makes "Submit" look again instead.
TEST_F(UiJobSubmitWizard, ASubmissionThatTimesOutIsLookedForBeforeAnotherIsSent)
{
    ODJobSubmitWizard& wizard = open();
    type(wizard.commandField(), QStringLiteral("python train.py"));
    enum class Queue { unreadable, withoutIt, withIt } queue = Queue::unreadable;
    QString lastTag; // of the latest submission sent
    m_runner->setAnswer([&](const ScriptedRunner::Call& call) -> CommandOutput {
        if (isSubmit(call)) {
            EXPECT_EQ(call.timeoutSeconds, SlurmClient::submitTimeoutSeconds(m_server));
            lastTag = tagOption().match(call.command).captured(1);
            return std::unexpected(RunnerError::ssh(SSHError::timeout()));
        }
        EXPECT_EQ(call.command, SlurmClient::findSubmissionCommand());
        switch (queue) {
        case Queue::unreadable:
            return std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(1, QStringLiteral("squeue: error: x"))));
        case Queue::withoutIt:
            // Another job of the account, and one whose comment only starts with the tag.
            return QStringLiteral("90|(null)\n91|") + lastTag + QStringLiteral("x\n");
        case Queue::withIt:
            break;
        }
        return QStringLiteral("90|(null)\n92|") + lastTag + u'\n';
    });
    const auto lookups = [&] { return m_runner->count(QStringLiteral("squeue ")); };

    // The queue cannot be read: nothing is known, and Submit only looks again.
    wizard.submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookups() == 1 && wizard.state() == ODJobSubmitState::editing; }));
    EXPECT_EQ(wizard.submitError(),
              SubmitWizardFigures::unansweredUnknownText(QStringLiteral("SSH exited with code 1: squeue: error: x")));
    ASSERT_EQ(tags().size(), 1);
    const QString firstTag = tags().first();
    queue = Queue::withoutIt;
    wizard.submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookups() == 2 && wizard.state() == ODJobSubmitState::editing; }));
    EXPECT_EQ(sentCommands().size(), 1) << "a second submission went out before the first was found";
    EXPECT_EQ(wizard.submitError(), SubmitWizardFigures::unansweredNotQueuedText());
    EXPECT_TRUE(submitted.isEmpty());

    // Not queued: the next press submits anew, under a tag of its own, and its job is found in the queue.
    queue = Queue::withIt;
    wizard.submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.state() == ODJobSubmitState::submitted; }));
    ASSERT_EQ(tags().size(), 2);
    EXPECT_NE(tags().last(), firstTag);
    EXPECT_EQ(lookups(), 3);
    EXPECT_EQ(wizard.submittedJobID(), QStringLiteral("92"));
    EXPECT_EQ(submitted, QList<QString>{QStringLiteral("92")});
    EXPECT_FALSE(wizard.submitError());
}

TEST_F(UiJobSubmitWizard, WithoutAServerNothingCanBeSent)
{
    ODJobSubmitWizard& wizard = open(std::nullopt);
    EXPECT_EQ(wizard.findChild<ODScreenHeading*>()->value().subtitle, std::nullopt);
    type(wizard.commandField(), QStringLiteral("python train.py"));
    EXPECT_FALSE(wizard.submitButton()->isEnabled());
    wizard.submit();
    EXPECT_TRUE(m_runner->calls().isEmpty());
    EXPECT_EQ(wizard.state(), ODJobSubmitState::editing);
}

TEST_F(UiJobSubmitWizard, AnAnswerAfterTheSheetIsGoneTouchesNothing)
{
    ODJobSubmitWizard& wizard = open();
    type(wizard.commandField(), QStringLiteral("sleep 60"));
    m_runner->hold(true);
    wizard.submit();
    m_wizard.reset();
    m_runner->releaseOne();
    QTest::qWait(20);
    EXPECT_TRUE(submitted.isEmpty()) << "the queue shows the job at its next fetch";
}

} // namespace
} // namespace kestrov
