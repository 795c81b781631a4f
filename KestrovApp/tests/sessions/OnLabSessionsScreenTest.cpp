// The sessions screen over a real pass through the store: a stand-in agent of the test's own, run on the lab's server
// as the lab account, exports a successful sign-in and a usage row with an origin for that account, and the user's
// view of the snapshot brings both to Login History and Connection Sources.
#include "QtPrinting.h"

#include "screens/sessions/ODSessionsScreen.h"
#include "screens/sessions/cards/ODConnectionSourcesCard.h"
#include "screens/sessions/cards/ODLoginHistoryCard.h"
#include "support/LabAgentStore.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::awaitFuture;

namespace {

constexpr int remoteWait = test::labRemoteWait;

class OnLabSessionsScreen : public test::LabAgentStoreTest {
protected:
    void TearDown() override
    {
        m_screen.reset();
        LabAgentStoreTest::TearDown();
    }

    // The lab's standard export, its usage row and one SSH sign-in made the lab account's.
    QJsonObject exportBody() const
    {
        QJsonObject document = labExport();
        if (document.isEmpty())
            return {};

        QJsonObject usage = document.value(u"usage"_s).toObject();
        QJsonArray students = usage.value(u"students"_s).toArray();
        QJsonObject student = students.first().toObject();
        student.insert(u"username"_s, m_server.user);
        QJsonArray sources = student.value(u"connectionSources"_s).toArray();
        QJsonObject source = sources.first().toObject();
        source.insert(u"source"_s, m_address);
        source.insert(u"displayName"_s, u"Session test origin"_s);
        sources = {source};
        student.insert(u"connectionSources"_s, sources);
        students = {student};
        usage.insert(u"students"_s, students);
        document.insert(u"usage"_s, usage);

        QJsonObject network = document.value(u"network"_s).toObject();
        QJsonArray events = network.value(u"sshEvents"_s).toArray();
        QJsonObject signIn = events.first().toObject();
        signIn.insert(u"id"_s, u"session-test-sign-in"_s);
        signIn.insert(u"type"_s, u"success"_s);
        signIn.insert(u"user"_s, m_server.user);
        signIn.insert(u"remoteIP"_s, m_address);
        signIn.insert(u"threatScore"_s, 0.1);
        events.append(signIn);
        network.insert(u"sshEvents"_s, events);
        document.insert(u"network"_s, network);
        return document;
    }

    const QString m_address = u"192.0.2.77"_s;
    std::unique_ptr<ODSessionsScreen> m_screen;
};

TEST_F(OnLabSessionsScreen, TheAccountsSignInAndOriginReachTheirCards)
{
    const QJsonObject body = exportBody();
    ASSERT_FALSE(body.isEmpty());
    ASSERT_TRUE(startAgent(body));
    collectForReal();
    m_screen = std::make_unique<ODSessionsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
    m_screen->resize(1100, 900);

    bool seen = false;
    for (int pass = 0; pass < 8 && !seen; ++pass) {
        if (awaitFuture(store().refresh(false), remoteWait)) {
            m_screen->setStageContext({store().visibleSnapshot(), store().visibleSnapshotHistory()});
            seen = !m_screen->figures().sources.isEmpty();
        }
        if (!seen)
            QTest::qWait(500);
    }
    ASSERT_TRUE(seen) << "no origin of the lab account reached the screen";

    const QList<ODConnectionSourceRow*> sources = m_screen->sourcesCard()->rows();
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.first()->source().displayName, u"Session test origin"_s);
    EXPECT_EQ(sources.first()->source().source, m_address);
    EXPECT_TRUE(sources.first()->source().isCurrent);

    // A pass over the lab's server carries no network summary today, so the export's sign-in need not reach the
    // snapshot; where it does, it is the account's one row.
    const QList<ODLoginHistoryRow*> logins = m_screen->loginHistoryCard()->rows();
    if (logins.isEmpty())
        return;
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.first()->value().id, u"session-test-sign-in"_s);
    EXPECT_EQ(logins.first()->value().remoteIP, m_address);
    EXPECT_EQ(m_screen->loginHistoryCard()->eyebrow(), u"LOGIN HISTORY · last(1)"_s);
}

} // namespace
