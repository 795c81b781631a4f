// The mailer against a stand-in agent of the test's own behind the lab's sshd, through the real SSH runner and the
// server's real shell and curl: the request as the agent receives it over its socket, the fall-back to a root
// agent's port, a socket that answers late, both attempts failing, the token kept out of the process list, and a
// one-off mail to the configured recipients.
#include "support/AwaitResult.h"
#include "support/LabAgent.h"

#include "design/settings/Preferences.h"
#include "mail/LabDanthMailer.h"

#include "CapturedMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::awaitResult;
using kestrov::test::CapturedMessages;

namespace {

class OnLabLabDanthMailer : public kestrov::test::LabAgentTest {
protected:
    void SetUp() override
    {
        LabAgentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_preferences.setValue(QLatin1StringView(PreferenceKey::emailRecipients), u"ana@lab.example, bo@lab.example"_s);
        m_mailer.emplace(m_preferences,
                         LabDanthMailer::Parts{m_runner,
                                               {},
                                               [](const LabDanthEvent& event, const std::optional<TrainingRun>&) {
                                                   return QtFuture::makeReadyFuture(EmailRenderer::Rendered{
                                                       u"[ORIV Danth] FAILED · "_s + event.runName.value_or(u""_s),
                                                       u"<p>it \"failed\" &amp; stopped</p>"_s, u"it failed"_s});
                                               },
                                               {}});
    }

    LabDanthEvent failedRun() const
    {
        LabDanthEvent event;
        event.id = QUuid::createUuid();
        event.kind = LabDanthEventKind::runFailed;
        event.serverName = u"kestrov-lab"_s;
        event.runID = QUuid::createUuid();
        event.runName = u"bert-large"_s;
        event.severity = LabDanthSeverity::critical;
        return event;
    }

    // Sends the event and waits until the mailer has finished with it.
    void mail(const LabDanthEvent& event, const ServerConfig& server)
    {
        m_mailer->handle(event, std::nullopt, server);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_mailer->inflightCount() == 0; }, 60000));
    }

    QStringList logLines(const CapturedMessages& log) const
    {
        QStringList lines;
        for (const auto& message : log.messages("kestrov.notifications"))
            lines << message.text;
        return lines;
    }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(u"prefs.conf"_s)};
    std::optional<LabDanthMailer> m_mailer;
};

TEST_F(OnLabLabDanthMailer, AFailedRunArrivesOverTheSocketWithTheExactRequest)
{
    ASSERT_TRUE(startAgent());
    m_preferences.setValue(QLatin1StringView(PreferenceKey::emailNotifyToken), u"lab-t0ken'x"_s);
    const LabDanthEvent event = failedRun();
    const CapturedMessages log;

    mail(event, agentOnSocket());

    EXPECT_THAT(logLines(log), ::testing::IsEmpty());
    const QList<QJsonObject> requests = agentRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value(u"via"_s).toString(), u"socket"_s);
    EXPECT_EQ(requests[0].value(u"method"_s).toString(), u"POST"_s);
    EXPECT_EQ(requests[0].value(u"target"_s).toString(), u"/v1/notify"_s);
    const QJsonObject headers = requests[0].value(u"headers"_s).toObject();
    EXPECT_EQ(headers.value(u"content-type"_s).toString(), u"application/json"_s);
    EXPECT_EQ(headers.value(u"authorization"_s).toString(), u"Bearer lab-t0ken'x"_s);
    EXPECT_FALSE(headers.contains(u"expect"_s));
    const QJsonObject expected{{u"subject"_s, u"[ORIV Danth] FAILED · bert-large"_s},
                               {u"htmlBody"_s, u"<p>it \"failed\" &amp; stopped</p>"_s},
                               {u"body"_s, u"it failed"_s},
                               {u"recipients"_s, QJsonArray{u"ana@lab.example"_s, u"bo@lab.example"_s}},
                               {u"tag"_s, u"lab-danth.runFailed"_s},
                               {u"context"_s,
                                QJsonObject{{u"eventID"_s, uuidText(event.id)},
                                            {u"serverName"_s, u"kestrov-lab"_s},
                                            {u"runID"_s, uuidText(*event.runID)},
                                            {u"kind"_s, u"runFailed"_s},
                                            {u"severity"_s, u"critical"_s}}}};
    const QString body = requests[0].value(u"body"_s).toString();
    EXPECT_EQ(QJsonDocument::fromJson(body.toUtf8()).object(), expected);
    EXPECT_FALSE(body.contains(u'\n')) << "compact JSON";
}

TEST_F(OnLabLabDanthMailer, ARunlessEventCarriesANullRunIDAndNoTokenHeader)
{
    ASSERT_TRUE(startAgent());
    LabDanthEvent event = failedRun();
    event.kind = LabDanthEventKind::snapshotMilestone;
    event.runID.reset();
    event.runName.reset();

    mail(event, agentOnSocket());

    const QList<QJsonObject> requests = agentRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_FALSE(requests[0].value(u"headers"_s).toObject().contains(u"authorization"_s));
    const QJsonObject context = QJsonDocument::fromJson(requests[0].value(u"body"_s).toString().toUtf8())
                                    .object()
                                    .value(u"context"_s)
                                    .toObject();
    ASSERT_TRUE(context.contains(u"runID"_s));
    EXPECT_TRUE(context.value(u"runID"_s).isNull());
    EXPECT_EQ(context.value(u"kind"_s).toString(), u"snapshotMilestone"_s);
}

// The port is believed only when root owns it, as the agent is installed.
TEST_F(OnLabLabDanthMailer, ARefusingSocketFallsBackToTheRootAgentsPortAndBothFailingIsLogged)
{
    KESTROV_LAB_VALUE_OR_SKIP(sudoAccount, "KESTROV_LAB_NOPASSWD_USER");
    ASSERT_TRUE(startAgentAsRoot(sudoAccount));
    ServerConfig server = agentOnSocket();
    server.agentPort = m_agentPort;

    // The same agent serves both doors; the socket's answer is 403, the port's then too.
    setAgentControl(u"notify"_s, u"status"_s, u"403"_s);
    const CapturedMessages log;
    mail(failedRun(), server);
    EXPECT_EQ(agentRequestLines(), (QStringList{u"socket /v1/notify"_s, u"port /v1/notify"_s}));
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        u"[LabDanthMailer] /v1/notify SSH delivery failed for runFailed: SSH exited with code 22: "_s))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"403"_s)) << "the second curl's error: " << lines[0].toStdString();
}

TEST_F(OnLabLabDanthMailer, ASocketThatAcceptsTheMailLateIsNotMailedAgain)
{
    KESTROV_LAB_VALUE_OR_SKIP(sudoAccount, "KESTROV_LAB_NOPASSWD_USER");
    ASSERT_TRUE(startAgentAsRoot(sudoAccount));
    ServerConfig server = agentOnSocket();
    server.agentPort = m_agentPort;
    setAgentControl(u"notify"_s, u"delay"_s, u"10"_s);

    mail(failedRun(), server);

    EXPECT_EQ(agentRequestLines(), QStringList{u"socket /v1/notify"_s});
}

TEST_F(OnLabLabDanthMailer, AnotherAccountsPortNeverGetsTheMail)
{
    ASSERT_TRUE(startAgent());
    const CapturedMessages log;
    mail(failedRun(), agentOnPort());
    EXPECT_THAT(agentRequestLines(), ::testing::IsEmpty());
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lines[0].contains(u"no agent of a system account listens on 127.0.0.1:"_s + QString::number(m_agentPort)))
        << lines[0].toStdString();
}

TEST_F(OnLabLabDanthMailer, TheTokenIsNeverInTheServersProcessListWhileTheAgentHoldsItsAnswer)
{
    ASSERT_TRUE(startAgent());
    const QString token = u"tok-"_s + QUuid::createUuid().toString(QUuid::Id128);
    m_preferences.setValue(QLatin1StringView(PreferenceKey::emailNotifyToken), token);
    setAgentControl(u"notify"_s, u"delay"_s, u"4"_s);

    m_mailer->handle(failedRun(), std::nullopt, agentOnSocket());
    ASSERT_TRUE(eventually([&] { return !agentRequests().isEmpty(); }, std::chrono::seconds(30)));
    const CommandOutput processes = shell(u"ps -eo args"_s);
    ASSERT_TRUE(processes) << description(processes.error()).toStdString();
    EXPECT_TRUE(processes->contains(u"--data-binary"_s)) << "curl is still waiting: " << processes->toStdString();
    EXPECT_FALSE(processes->contains(token)) << processes->toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_mailer->inflightCount() == 0; }, 60000));
    EXPECT_EQ(agentRequests().first().value(u"headers"_s).toObject().value(u"authorization"_s).toString(),
              u"Bearer "_s + token);
}

TEST_F(OnLabLabDanthMailer, AOneOffMailWithoutRecipientsGoesToTheConfiguredOnes)
{
    ASSERT_TRUE(startAgent());
    const auto outcome = awaitResult(m_mailer->sendOneOff(u"Lab snapshot"_s, u"<h2>Lab snapshot</h2>"_s, u"text"_s, {},
                                                          u"lab-story-manual"_s, agentOnSocket()),
                                     60000);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->has_value()) << outcome->error().toStdString();
    const QList<QJsonObject> requests = agentRequests();
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(requests[0].value(u"body"_s).toString().toUtf8()).object();
    EXPECT_EQ(body.value(u"recipients"_s).toArray(), (QJsonArray{u"ana@lab.example"_s, u"bo@lab.example"_s}));
    EXPECT_EQ(body.value(u"tag"_s).toString(), u"lab-story-manual"_s);
    EXPECT_FALSE(body.contains(u"context"_s));
}

} // namespace
