// The lab story's digest sent from the screen through the real mailer, SSH runner and the server's shell and curl
// to a stand-in agent behind the lab's sshd: what the agent receives, and what the screen says when the agent
// refuses on both doors.
#include "screens/story/ODLabStoryScreen.h"

#include "concurrent/AnswerOnce.h"
#include "design/settings/Preferences.h"
#include "mail/LabDanthMailer.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"
#include "story/LabStoryStore.h"
#include "support/LabAgent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class OnLabLabStoryScreen : public test::LabAgentTest {
protected:
    void SetUp() override
    {
        LabAgentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(startAgent());
    }

    void TearDown() override
    {
        m_screen.reset();
        m_mailer.reset();
        m_store.reset();
        QThreadPool::globalInstance()->waitForDone();
        LabAgentTest::TearDown();
    }

    // The store over the lab's server with the agent on its socket, one chapter of that server, the screen with
    // the form open.
    void openForm()
    {
        ASSERT_TRUE(ConfigLoader::save({agentOnSocket()}, m_dir.filePath(u"servers.json"_s)));
        TelemetryStoreParts parts;
        parts.collect = [this](const QList<ServerConfig>&) {
            m_collections.append(AnswerOnce<AppSnapshot>());
            return m_collections.last().future();
        };
        parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
        parts.serversPath = m_dir.filePath(u"servers.json"_s);
        parts.snapshotCachePath = m_dir.filePath(u"latest.json"_s);
        parts.labStoryPath = m_dir.filePath(u"lab-story.jsonl"_s);
        parts.localUserName = u"ana"_s;
        m_store = std::make_unique<TelemetryStore>(m_preferences, m_notifier, std::move(parts));
        m_mailer.emplace(m_preferences, LabDanthMailer::Parts{m_runner, {}, {}, {u"lab@uni.example"_s}});

        m_chapter.id = QUuid::createUuid();
        m_chapter.serverName = u"kestrov-lab"_s;
        m_chapter.timestamp = QDateTime::currentDateTimeUtc();
        m_chapter.title = u"kestrov-lab <night> & day"_s;
        m_chapter.narrative = u"Two runs finished."_s;
        m_chapter.aiSource = u"fallback"_s;
        m_store->labStoryStore().append(m_chapter);

        m_screen = std::make_unique<ODLabStoryScreen>(ODScreenServices{*m_store, m_preferences, [](AppSection) {}},
                                                      &*m_mailer);
        m_screen->toggleForm();
        m_screen->findChild<QWidget*>(u"lab-story-recipients"_s)->findChild<QLineEdit*>()->setText(QString());
        QTest::keyClicks(m_screen->findChild<QWidget*>(u"lab-story-recipients"_s)->findChild<QLineEdit*>(),
                         u"ana@lab.example, bo@lab.example"_s);
    }

    bool sendAndWait()
    {
        m_screen->send();
        return QTest::qWaitFor([&] { return !m_screen->isSending(); }, 60000);
    }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(u"prefs.conf"_s)};
    InMemoryDesktopNotifier m_notifier;
    QList<AnswerOnce<AppSnapshot>> m_collections;
    std::unique_ptr<TelemetryStore> m_store;
    std::optional<LabDanthMailer> m_mailer;
    std::unique_ptr<ODLabStoryScreen> m_screen;
    LabStoryEntry m_chapter;
};

TEST_F(OnLabLabStoryScreen, ADigestReachesTheAgentWithTheTypedRecipientsAndTheEscapedTitle)
{
    openForm();
    ASSERT_TRUE(sendAndWait());
    EXPECT_TRUE(m_screen->acknowledgement().startsWith(u"sent · "_s)) << m_screen->acknowledgement().toStdString();
    EXPECT_FALSE(m_screen->isFormOpen());
    const QList<QJsonObject> requests = agentRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value(u"target"_s).toString(), u"/v1/notify"_s);
    const QJsonObject body = QJsonDocument::fromJson(requests[0].value(u"body"_s).toString().toUtf8()).object();
    EXPECT_EQ(body.value(u"tag"_s).toString(), u"lab-story-manual"_s);
    EXPECT_EQ(body.value(u"subject"_s).toString(), m_chapter.title);
    EXPECT_EQ(body.value(u"htmlBody"_s).toString(),
              u"<h2>kestrov-lab &lt;night&gt; &amp; day</h2><p>Two runs finished.</p>"_s);
    EXPECT_EQ(body.value(u"recipients"_s).toArray(), (QJsonArray{u"ana@lab.example"_s, u"bo@lab.example"_s}));
}

TEST_F(OnLabLabStoryScreen, AnAgentRefusingBothAttemptsLeavesTheDigestNotSent)
{
    setAgentControl(u"notify"_s, u"status"_s, u"500"_s);
    openForm();
    ASSERT_TRUE(sendAndWait());
    EXPECT_TRUE(m_screen->acknowledgement().startsWith(u"not sent · "_s)) << m_screen->acknowledgement().toStdString();
    EXPECT_TRUE(m_screen->isFormOpen());
    EXPECT_FALSE(m_screen->sentAt());
}

} // namespace
