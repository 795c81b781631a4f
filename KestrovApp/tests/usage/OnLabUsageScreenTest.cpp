// The usage screen over a real store collecting from the lab's server, whose agent (a stand-in of this test's own,
// run as the lab's account) reports a usage row for that account: a real pass shows the account's card.

#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageScreen.h"
#include "screens/usage/ODUsageStudentCard.h"
#include "support/LabAgentStore.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using test::awaitFuture;

class OnLabUsageScreen : public test::LabAgentStoreTest {
protected:
    void SetUp() override
    {
        LabAgentStoreTest::SetUp();
        if (IsSkipped())
            return;
        // The lab's export with one more student: the lab's own account, training on a GPU.
        QJsonObject exported = labExport();
        QJsonObject usage = exported.value(QStringLiteral("usage")).toObject();
        QJsonArray students = usage.value(QStringLiteral("students")).toArray();
        QJsonObject own = students.at(0).toObject();
        own.insert(QStringLiteral("username"), m_server.user);
        own.insert(QStringLiteral("gpuMemoryGB"), 12.5);
        students.append(own);
        usage.insert(QStringLiteral("students"), students);
        exported.insert(QStringLiteral("usage"), usage);
        ASSERT_TRUE(startAgent(exported));

        collectForReal();
        m_screen = std::make_unique<ODUsageScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}},
                                                   &m_directory);
        m_screen->resize(1180, 800);
        m_screen->show();
    }

    void TearDown() override
    {
        m_screen.reset();
        LabAgentStoreTest::TearDown();
    }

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
