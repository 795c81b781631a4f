// The sessions screen over a real pass through the store: a stand-in agent of the test's own, run on the lab's server
// as the lab account, exports a successful sign-in and a usage row with an origin for that account, and the pass reads
// the lab's auth log as a server's. The user's view of the snapshot brings the origin to Connection Sources and the
// account's real key sign-in to Login History.
#include "QtPrinting.h"

#include "screens/sessions/ODSessionsScreen.h"
#include "screens/sessions/cards/ODConnectionSourcesCard.h"
#include "screens/sessions/cards/ODLoginHistoryCard.h"
#include "support/LabAgentStore.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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
    KESTROV_LAB_VALUE_OR_SKIP(authLog, "KESTROV_LAB_AUTH_LOG");
    const QJsonObject body = exportBody();
    ASSERT_FALSE(body.isEmpty());
    ASSERT_TRUE(startAgent(body));
    collectForReal(AuthLog::lab);
    m_screen = std::make_unique<ODSessionsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
    m_screen->resize(1100, 900);

    // The log's source of a sign-in keeps the last account that signed in from its address, so the account signs in
    // from an address of the test's own; and again before every pass, should a busy lab push it out of the lines read.
    const QString address = ownLoopbackAddress();
    const QString signInID = u"success-"_s + address;
    const auto hasSignIn = [&] {
        const QList<ODLoginHistoryRow*> rows = m_screen->loginHistoryCard()->rows();
        return std::ranges::any_of(rows, [&](const ODLoginHistoryRow* row) { return row->value().id == signInID; });
    };
    bool seen = false;
    for (int pass = 0; pass < 8 && !seen; ++pass) {
        ASSERT_NO_FATAL_FAILURE(signInFrom(address));
        if (awaitFuture(store().refresh(false), remoteWait)) {
            m_screen->setStageContext({store().visibleSnapshot(), store().visibleSnapshotHistory()});
            seen = !m_screen->figures().sources.isEmpty() && hasSignIn();
        }
        if (!seen)
            QTest::qWait(500);
    }
    ASSERT_TRUE(seen) << "the lab account's origin or real sign-in did not reach the screen";

    const QList<ODConnectionSourceRow*> sources = m_screen->sourcesCard()->rows();
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.first()->source().displayName, u"Session test origin"_s);
    EXPECT_EQ(sources.first()->source().source, m_address);
    EXPECT_TRUE(sources.first()->source().isCurrent);

    // Only the account's own verified sign-ins: every row is a success of the lab account, the new one among them,
    // dated by the log's time stamp. The pass reads the server's own log for sign-ins, so the export's made-up one
    // gives way to the log's.
    const QList<ODLoginHistoryRow*> logins = m_screen->loginHistoryCard()->rows();
    ASSERT_FALSE(logins.isEmpty());
    for (const ODLoginHistoryRow* row : logins) {
        EXPECT_EQ(row->value().type, u"success"_s) << row->value().id.toStdString();
        EXPECT_EQ(row->value().user.toLower(), m_server.user.toLower()) << row->value().id.toStdString();
        EXPECT_NE(row->value().id, u"session-test-sign-in"_s);
    }
    const auto own
        = std::ranges::find_if(logins, [&](const ODLoginHistoryRow* row) { return row->value().id == signInID; });
    ASSERT_NE(own, logins.end());
    EXPECT_EQ((*own)->value().remoteIP, address);
    ASSERT_TRUE((*own)->value().lastSeen) << "the sign-in has no time";
    EXPECT_LT(std::abs((*own)->value().lastSeen->secsTo(QDateTime::currentDateTimeUtc())), 600);
    EXPECT_EQ(m_screen->loginHistoryCard()->eyebrow(), u"LOGIN HISTORY · last(%1)"_s.arg(logins.size()));
}

} // namespace
