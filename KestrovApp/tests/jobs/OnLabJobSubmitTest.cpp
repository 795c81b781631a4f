// The submit wizard against the lab's real SLURM over its real sshd and the real SSH runner: a command sent from
// the jobs screen's wizard with the default working directory, and a script path that does not exist.
#include "LabJobs.h"
#include "QtPrinting.h"

#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/controls/ODSegments.h"
#include "screens/jobs/ODJobSubmitWizard.h"
#include "screens/jobs/ODJobTable.h"
#include "screens/jobs/ODJobsQueue.h"
#include "screens/jobs/ODJobsScreen.h"

#include <QLineEdit>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

constexpr int remoteWait = test::labRemoteWait;

class OnLabJobSubmit : public test::LabJobsTest {
protected:
    void TearDown() override
    {
        m_screen.reset();
        LabJobsTest::TearDown();
    }

    static void type(ODField* field, const QString& text)
    {
        field->editor()->selectAll();
        QTest::keyClicks(field->editor(), text);
    }

    bool listed(const QString& id) const
    {
        const QList<ODJobTableRow>& rows = m_screen->table()->rows();
        return std::ranges::any_of(rows, [&](const ODJobTableRow& row) { return row.job.id == id; });
    }

    std::unique_ptr<ODJobsScreen> m_screen;
};

TEST_F(OnLabJobSubmit, ACommandInTheHomeDirectoryShowsItsIdIsListedAfterTheRefetchAndWritesItsOutputThere)
{
    KESTROV_LAB_VALUE_OR_SKIP(slurm, "KESTROV_LAB_SLURM_CONF");
    Q_UNUSED(slurm);
    useServers({m_server});
    m_screen = std::make_unique<ODJobsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}, m_runner});
    m_screen->resize(1100, 800);
    m_screen->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_screen->queue().isLoading(); }, remoteWait));

    QTest::mouseClick(m_screen->submitButton(), Qt::LeftButton);
    ODJobSubmitWizard* wizard = m_screen->submitWizard();
    ASSERT_NE(wizard, nullptr);
    // A blank and a quote in the name: the output file is named after it as it stands.
    const QString name = QStringLiteral("kestrov wizard's job");
    type(wizard->nameField(), name);
    type(wizard->commandField(), QStringLiteral("echo started in \"$PWD\"; sleep 300"));
    EXPECT_EQ(wizard->directoryField()->text(), QStringLiteral("~"));
    const qsizetype fetchesBefore = m_runner->count(QStringLiteral("squeue "));
    QTest::mouseClick(wizard->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->state() != ODJobSubmitState::submitting; }, remoteWait));
    ASSERT_EQ(wizard->state(), ODJobSubmitState::submitted) << wizard->submitError().value_or(QString()).toStdString();
    const QString id = *wizard->submittedJobID();
    track(m_server, id);
    EXPECT_FALSE(id.isEmpty());

    // The screen fetches the queue again by itself and lists the new job.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(id); }, remoteWait));
    EXPECT_GT(m_runner->count(QStringLiteral("squeue ")), fetchesBefore);

    const QString output = home() + u'/' + name + u'-' + id + QStringLiteral(".out");
    const SlurmClient::StdoutPathResult path
        = test::awaitFuture(SlurmClient(m_ssh).stdoutPath(id, m_server), remoteWait);
    ASSERT_TRUE(path) << description(path.error()).toStdString();
    EXPECT_EQ(*path, output);
    // "~" was the account's home: the job ran there and wrote its output file there.
    const QString read = QStringLiteral("cat -- ") + ShellQuote::quoted(output) + QStringLiteral(" 2>/dev/null");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const CommandOutput out = shell(read);
            return out && out->startsWith(QStringLiteral("started in ") + home());
        },
        remoteWait))
        << "no output in " << output.toStdString();

    QTest::mouseClick(wizard->doneButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_screen->submitWizard() == nullptr; }));
}

TEST_F(OnLabJobSubmit, AScriptPathThatDoesNotExistShowsSbatchsError)
{
    KESTROV_LAB_VALUE_OR_SKIP(slurm, "KESTROV_LAB_SLURM_CONF");
    Q_UNUSED(slurm);
    ODJobSubmitWizard wizard(m_preferences, SlurmClient(m_runner), m_server, m_server.user, [](const QString&) {});
    wizard.show();
    wizard.modeSegments()->segments()[1]->click();
    const QString script
        = QStringLiteral("~/kestrov-no-such-script-%1.sh").arg(QUuid::createUuid().toString(QUuid::Id128));
    type(wizard.scriptField(), script);
    QTest::mouseClick(wizard.submitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.state() != ODJobSubmitState::submitting; }, remoteWait));
    ASSERT_EQ(wizard.state(), ODJobSubmitState::editing);
    const QString shown = wizard.submitError().value_or(QString());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("sbatch: error:"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("kestrov-no-such-script-"))) << shown.toStdString();
    EXPECT_EQ(wizard.scriptField()->text(), script);
    EXPECT_TRUE(wizard.submitButton()->isEnabled());
}

} // namespace
} // namespace kestrov
