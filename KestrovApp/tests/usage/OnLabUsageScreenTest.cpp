// The usage screen over a real store collecting from the lab's server, whose agent (a stand-in of this test's own,
// run as the lab's account) reports a usage row for that account: a real pass shows the account's card.

#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageScreen.h"
#include "screens/usage/ODUsageStudentCard.h"
#include "support/LabActionStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using test::awaitFuture;

class OnLabUsageScreen : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        const test::LabEnvironment& lab = test::LabEnvironment::current();
        const std::optional<QString> program = lab.value(QStringLiteral("KESTROV_LAB_AGENT"));
        const std::optional<QString> fixtures = lab.value(QStringLiteral("KESTROV_LAB_AGENT_FIXTURES"));
        if (!program || !fixtures)
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_AGENT is not set (run testlab/up)";
        m_program = *program;

        // The lab's export with one more student: the lab's own account, training on a GPU.
        QFile file(*fixtures + QStringLiteral("/export.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject exported = QJsonDocument::fromJson(file.readAll()).object();
        QJsonObject usage = exported.value(QStringLiteral("usage")).toObject();
        QJsonArray students = usage.value(QStringLiteral("students")).toArray();
        QJsonObject own = students.at(0).toObject();
        own.insert(QStringLiteral("username"), m_server.user);
        own.insert(QStringLiteral("gpuMemoryGB"), 12.5);
        students.append(own);
        usage.insert(QStringLiteral("students"), students);
        exported.insert(QStringLiteral("usage"), usage);
        const QString body = QString::fromUtf8(QJsonDocument(exported).toJson(QJsonDocument::Compact));

        const CommandOutput folder = shell(QStringLiteral("mktemp -d"));
        ASSERT_TRUE(folder) << description(folder.error()).toStdString();
        m_folder = folder->trimmed();
        const QString quotedFolder = ShellQuote::quoted(m_folder);
        const CommandOutput started
            = shell(QStringLiteral("mkdir %1/fixtures && printf '%s' %2 > %1/fixtures/export.json && %3 start --dir "
                                   "%1/agent --socket %1/agent.sock --fixtures %1/fixtures --name kestrov-lab")
                        .arg(quotedFolder, ShellQuote::quoted(body), ShellQuote::quoted(m_program)));
        ASSERT_TRUE(started) << description(started.error()).toStdString();
        m_agentPort = started->trimmed().toLongLong();
        ASSERT_GT(m_agentPort, 0) << started->toStdString();

        m_server.agentEnabled = true;
        m_server.agentUnixSocket = m_folder + QStringLiteral("/agent.sock");
        m_server.agentPort = m_agentPort;
        collectForReal();
        m_screen = std::make_unique<ODUsageScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}},
                                                   &m_directory);
        m_screen->resize(1180, 800);
        m_screen->show();
    }

    void TearDown() override
    {
        m_screen.reset();
        if (!m_folder.isEmpty()) {
            const QString folder = ShellQuote::quoted(m_folder);
            shell(ShellQuote::quoted(m_program) + QStringLiteral(" stop --dir ") + folder
                  + QStringLiteral("/agent; rm -rf ") + folder);
        }
        LabActionStoreTest::TearDown();
    }

    QString m_program;
    QString m_folder;
    qint64 m_agentPort = 0;
    ODStudentDirectory m_directory{{}, nullptr};
    std::unique_ptr<ODUsageScreen> m_screen;
};

} // namespace

TEST_F(OnLabUsageScreen, ARealPassShowsTheLabAccountsCard)
{
    ASSERT_TRUE(awaitFuture(store().refresh(false), test::labRemoteWait));
    // The account's own view, as the shell hands it: only the account's row is left.
    m_screen->setStageContext({store().visibleSnapshot(), {}});

    ASSERT_FALSE(m_screen->showsNoUsageData()) << "the pass brought no usage summary";
    ASSERT_EQ(m_screen->cards().size(), 1);
    const ODUsageCardFigures& card = m_screen->cards()[0]->figures();
    EXPECT_EQ(card.username, m_server.user);
    EXPECT_EQ(card.state.label, u"TRAINING");
    EXPECT_EQ(card.gpuMemoryText, u"12.5 GB");
    ASSERT_TRUE(card.command);
    EXPECT_EQ(card.command->text, u"torchrun --nproc_per_node=2 train.py");
    ASSERT_TRUE(card.source);
    EXPECT_EQ(card.source->displayName, u"Lab VPN gateway");
    // The full snapshot still holds the other student of the agent's report.
    EXPECT_EQ(store().snapshot().usageSummaries.value(0).students.size(), 2);
}

} // namespace kestrov
