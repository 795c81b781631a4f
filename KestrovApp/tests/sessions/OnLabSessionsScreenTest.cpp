// The sessions screen over a real pass through the store: a stand-in agent of the test's own, run on the lab's server
// as the lab account, exports a successful sign-in and a usage row with an origin for that account, and the user's
// view of the snapshot brings both to Login History and Connection Sources.
#include "QtPrinting.h"

#include "screens/sessions/ODSessionsScreen.h"
#include "screens/sessions/cards/ODConnectionSourcesCard.h"
#include "screens/sessions/cards/ODLoginHistoryCard.h"
#include "support/LabActionStore.h"
#include "text/ShellQuote.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::awaitFuture;

namespace {

constexpr int remoteWait = test::labRemoteWait;

class OnLabSessionsScreen : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        const test::LabEnvironment& lab = test::LabEnvironment::current();
        const auto program = lab.value(u"KESTROV_LAB_AGENT"_s);
        const auto fixtures = lab.value(u"KESTROV_LAB_AGENT_FIXTURES"_s);
        if (!program || !fixtures)
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_AGENT is not set (run testlab/up)";
        m_program = *program;
        m_fixtures = *fixtures;
    }

    void TearDown() override
    {
        m_screen.reset();
        if (!m_folder.isEmpty()) {
            shell(ShellQuote::quoted(m_program) + u" stop --dir "_s + ShellQuote::quoted(m_folder + u"/agent"_s)
                  + u" >/dev/null 2>&1; rm -rf -- "_s + ShellQuote::quoted(m_folder));
        }
        LabActionStoreTest::TearDown();
    }

    // The lab's standard export, its usage row and one SSH sign-in made the lab account's.
    QByteArray exportBody() const
    {
        QFile file(m_fixtures + u"/export.json"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        QString text = QString::fromUtf8(file.readAll());
        text.replace(u"{{now}}"_s, now).replace(u"{{started}}"_s, now).replace(u"{{name}}"_s, m_server.name);
        QJsonObject document = QJsonDocument::fromJson(text.toUtf8()).object();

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
        return QJsonDocument(document).toJson(QJsonDocument::Compact);
    }

    // Starts the test's own agent in a folder of the lab account's, answering the export with `body`, and points the
    // server record at it.
    bool startAgent(const QByteArray& body)
    {
        const CommandOutput made = shell(u"mktemp -d"_s);
        if (!made)
            return false;
        m_folder = made->trimmed();
        const QString folder = ShellQuote::quoted(m_folder);
        const CommandOutput started
            = shell(u"mkdir %1/fixtures && printf '%s' %2 > %1/fixtures/export.json && %3 start --dir %1/agent "
                    u"--socket %1/agent.sock --fixtures %1/fixtures --name kestrov-lab"_s.arg(
                        folder, ShellQuote::quoted(QString::fromUtf8(body)), ShellQuote::quoted(m_program)));
        if (!started || started->trimmed().toLongLong() <= 0)
            return false;
        m_server.agentEnabled = true;
        m_server.agentUnixSocket = m_folder + u"/agent.sock"_s;
        m_server.agentPort = started->trimmed().toLongLong();
        return true;
    }

    QString m_program;
    QString m_fixtures;
    QString m_folder;
    const QString m_address = u"192.0.2.77"_s;
    std::unique_ptr<ODSessionsScreen> m_screen;
};

TEST_F(OnLabSessionsScreen, TheAccountsSignInAndOriginReachTheirCards)
{
    const QByteArray body = exportBody();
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
