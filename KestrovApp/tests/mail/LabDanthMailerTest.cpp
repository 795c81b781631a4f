// The mailer over a scripted runner and renderer: what is dropped (muted, no server, no recipients, a token it
// cannot carry), what reaches the runner (command, input, time-out), where the token comes from, the one-off mail
// and its outcome, and the in-flight table when the same event is handled twice.
#include "mail/LabDanthMailer.h"

#include "design/settings/Preferences.h"
#include "mail/NotifyRequest.h"
#include "secrets/InMemorySecretStore.h"
#include "support/AwaitResult.h"
#include "support/FakeRunner.h"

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
using kestrov::test::FakeRunner;

namespace {

LabDanthEvent event(LabDanthEventKind kind = LabDanthEventKind::runFailed)
{
    LabDanthEvent made;
    made.id = QUuid::createUuid();
    made.kind = kind;
    made.serverName = u"kestrov-lab"_s;
    made.runID = QUuid::createUuid();
    made.severity = LabDanthSeverity::critical;
    return made;
}

ServerConfig labServer()
{
    ServerConfig server;
    server.name = u"kestrov-lab"_s;
    server.connectTimeoutSeconds = 2;
    return server;
}

class Mailer : public ::testing::Test {
protected:
    LabDanthMailer& mailer(QStringList defaults = {u"lab@uni.example"_s})
    {
        m_mailer.emplace(m_preferences,
                         LabDanthMailer::Parts{m_runner, m_secrets,
                                               [this](const LabDanthEvent& e, const std::optional<TrainingRun>&) {
                                                   ++m_renders;
                                                   return QtFuture::makeReadyFuture(EmailRenderer::Rendered{
                                                       u"S "_s + e.serverName, u"<p>H</p>"_s, u"T"_s});
                                               },
                                               std::move(defaults)});
        return *m_mailer;
    }

    void set(const char* key, const QVariant& value) { m_preferences.setValue(QLatin1StringView(key), value); }

    // Waits until the runner got `count` calls.
    bool runnerCalled(qsizetype count = 1)
    {
        return QTest::qWaitFor([&] { return m_runner->calls().size() >= count; }, 5000);
    }

    QStringList lines(const CapturedMessages& log) const
    {
        QStringList texts;
        for (const auto& message : log.messages("kestrov.notifications"))
            texts << message.text;
        return texts;
    }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(u"prefs.conf"_s)};
    std::shared_ptr<FakeRunner> m_runner = std::make_shared<FakeRunner>();
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
    std::optional<LabDanthMailer> m_mailer;
    int m_renders = 0;
};

TEST_F(Mailer, SendsAnEventThroughTheServersAgentWithoutAToken)
{
    const LabDanthEvent failed = event();
    mailer().handle(failed, std::nullopt, labServer());
    ASSERT_TRUE(runnerCalled());
    const FakeRunner::Call call = m_runner->calls().first();
    EXPECT_EQ(call.command, NotifyRequest::command(labServer(), std::nullopt, false));
    EXPECT_EQ(call.timeoutSeconds, 14);
    EXPECT_EQ(call.passwordOverride, std::nullopt);
    ASSERT_TRUE(call.remoteInput);
    const QJsonObject payload = QJsonDocument::fromJson(call.remoteInput->toUtf8()).object();
    EXPECT_EQ(payload.value(u"subject"_s).toString(), u"S kestrov-lab"_s);
    EXPECT_EQ(payload.value(u"recipients"_s).toArray(), QJsonArray{u"lab@uni.example"_s});
    EXPECT_EQ(payload.value(u"tag"_s).toString(), u"lab-danth.runFailed"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_mailer->inflightCount() == 0; }, 5000));
}

TEST_F(Mailer, MutedKindsAndRunsAreDroppedSilently)
{
    set(PreferenceKey::emailMuteKinds, uR"(["runFailed"])"_s);
    LabDanthEvent muted = event();
    set(PreferenceKey::emailMuteRunIDs, u"[\""_s + muted.runID->toString(QUuid::WithoutBraces) + u"\"]"_s);
    LabDanthEvent mutedRun = event(LabDanthEventKind::runStart);
    mutedRun.runID = muted.runID;
    const CapturedMessages log;
    mailer().handle(muted, std::nullopt, labServer());
    mailer().handle(mutedRun, std::nullopt, labServer());
    EXPECT_EQ(m_mailer->inflightCount(), 0);
    QTest::qWait(50);
    EXPECT_EQ(m_renders, 0);
    EXPECT_TRUE(m_runner->calls().isEmpty());
    EXPECT_THAT(lines(log), ::testing::IsEmpty());
}

TEST_F(Mailer, AnEventWithoutAServerRecordOrRecipientsIsLoggedAndDropped)
{
    const CapturedMessages log;
    mailer().handle(event(), std::nullopt, std::nullopt);
    mailer({}).handle(event(LabDanthEventKind::snapshotMilestone), std::nullopt, labServer());
    EXPECT_EQ(m_mailer->inflightCount(), 0);
    QTest::qWait(50);
    EXPECT_TRUE(m_runner->calls().isEmpty());
    EXPECT_THAT(lines(log),
                ::testing::ElementsAre(u"[LabDanthMailer] no ServerConfig for kestrov-lab; dropping runFailed"_s,
                                       u"[LabDanthMailer] no recipients configured; dropping snapshotMilestone"_s));
}

// A program without recipients says so once, not at every event; recipients set later are used at once.
TEST_F(Mailer, NoRecipientsIsLoggedOncePerRun)
{
    const CapturedMessages log;
    LabDanthMailer& m = mailer({});
    for (const LabDanthEventKind kind :
         {LabDanthEventKind::runFailed, LabDanthEventKind::snapshotMilestone, LabDanthEventKind::runFailed})
        m.handle(event(kind), std::nullopt, labServer());
    QTest::qWait(50);
    EXPECT_TRUE(m_runner->calls().isEmpty());
    EXPECT_THAT(lines(log), ::testing::ElementsAre(u"[LabDanthMailer] no recipients configured; dropping runFailed"_s));

    set(PreferenceKey::emailRecipients, u"ana@lab.example"_s);
    m.handle(event(), std::nullopt, labServer());
    EXPECT_TRUE(runnerCalled());
}

TEST_F(Mailer, TheSecretStoresTokenGoesFirstAndOnlyOnStandardInput)
{
    set(PreferenceKey::emailNotifyToken, u"from-preferences"_s);
    mailer().handle(event(), std::nullopt, labServer());
    ASSERT_TRUE(runnerCalled(1));
    EXPECT_TRUE(m_runner->calls().last().remoteInput->startsWith(u"Authorization: Bearer from-preferences\n{"_s));

    ASSERT_TRUE(awaitResult(
        m_secrets->write(LabDanthMailer::tokenSecretService(), LabDanthMailer::tokenSecretAccount(), "from-keyring")));
    mailer().handle(event(), std::nullopt, labServer());
    ASSERT_TRUE(runnerCalled(2));
    const FakeRunner::Call call = m_runner->calls().last();
    EXPECT_TRUE(call.remoteInput->startsWith(u"Authorization: Bearer from-keyring\n{"_s));
    EXPECT_EQ(call.command, NotifyRequest::command(labServer(), std::nullopt, true));
    EXPECT_FALSE(call.command.contains(u"from-"_s));
}

TEST_F(Mailer, ALockedSecretStoreFallsBackToThePreference)
{
    m_secrets->setFailure(SecretStoreError::accessDenied);
    set(PreferenceKey::emailNotifyToken, u"from-preferences"_s);
    mailer().handle(event(), std::nullopt, labServer());
    ASSERT_TRUE(runnerCalled());
    EXPECT_TRUE(m_runner->calls().last().remoteInput->startsWith(u"Authorization: Bearer from-preferences\n"_s));
}

TEST_F(Mailer, ATokenWithALineBreakIsRefusedAndNeverLogged)
{
    set(PreferenceKey::emailNotifyToken, u"secret\nX-Injected: 1"_s);
    const CapturedMessages log;
    mailer().handle(event(), std::nullopt, labServer());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_mailer->inflightCount() == 0; }, 5000));
    EXPECT_TRUE(m_runner->calls().isEmpty());
    const QStringList logged = lines(log);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().startsWith(u"[LabDanthMailer] /v1/notify SSH delivery failed for runFailed: "_s));
    EXPECT_FALSE(logged.first().contains(u"secret"_s));
}

TEST_F(Mailer, ARunnerErrorIsLoggedWithTheKindAndDescription)
{
    m_runner = std::make_shared<FakeRunner>([](const FakeRunner::Call&) {
        return CommandOutput(std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(22, u"curl: (22) 403"_s))));
    });
    const CapturedMessages log;
    mailer().handle(event(LabDanthEventKind::anomalyOOM), std::nullopt, labServer());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_mailer->inflightCount() == 0; }, 5000));
    EXPECT_THAT(
        lines(log),
        ::testing::ElementsAre(u"[LabDanthMailer] /v1/notify SSH delivery failed for anomalyOOM: "_s
                               + description(RunnerError::ssh(SSHError::nonZeroExit(22, u"curl: (22) 403"_s)))));
}

TEST_F(Mailer, AOneOffMailGoesToTheGivenOrTheConfiguredRecipientsAndTellsItsOutcome)
{
    set(PreferenceKey::emailRecipients, u"ana@lab.example, bo@lab.example"_s);
    const auto sent
        = awaitResult(mailer().sendOneOff(u"S"_s, u"<h2>S</h2>"_s, u"T"_s, {}, u"lab-story-manual"_s, labServer()));
    ASSERT_TRUE(sent && *sent);
    QJsonObject payload = QJsonDocument::fromJson(m_runner->calls().last().remoteInput->toUtf8()).object();
    EXPECT_EQ(payload.value(u"recipients"_s).toArray(), (QJsonArray{u"ana@lab.example"_s, u"bo@lab.example"_s}));
    EXPECT_FALSE(payload.contains(u"context"_s));

    awaitResult(mailer().sendOneOff(u"S"_s, u"h"_s, u"t"_s, {u"z@x"_s, u"a@x"_s, u"z@x"_s}, u"t"_s, labServer()));
    payload = QJsonDocument::fromJson(m_runner->calls().last().remoteInput->toUtf8()).object();
    EXPECT_EQ(payload.value(u"recipients"_s).toArray(), (QJsonArray{u"z@x"_s, u"a@x"_s, u"z@x"_s}));

    m_runner = std::make_shared<FakeRunner>(
        [](const FakeRunner::Call&) { return CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout()))); });
    const CapturedMessages log;
    const auto failed = awaitResult(mailer().sendOneOff(u"S"_s, u"h"_s, u"t"_s, {}, u"t"_s, labServer()));
    ASSERT_TRUE(failed);
    ASSERT_FALSE(*failed);
    EXPECT_EQ(failed->error(), description(RunnerError::ssh(SSHError::timeout())));
    EXPECT_THAT(lines(log),
                ::testing::ElementsAre(u"[LabDanthMailer] sendOneOff SSH delivery failed: "_s + failed->error()));
}

// What reaches the agent is only addresses: a display name stays here, and a recipient with a line break or two
// addresses in one is refused before anything is sent.
TEST_F(Mailer, OnlyValidatedAddressesReachTheAgent)
{
    set(PreferenceKey::emailRecipients, u"\"Doe, Ana\" <ana@example.org>, bo@x\r\nBcc: eve@evil.example, cy@x"_s);
    mailer().handle(event(), std::nullopt, labServer());
    ASSERT_TRUE(runnerCalled());
    QJsonObject payload = QJsonDocument::fromJson(m_runner->calls().last().remoteInput->toUtf8()).object();
    EXPECT_EQ(payload.value(u"recipients"_s).toArray(), (QJsonArray{u"ana@example.org"_s, u"cy@x"_s}));

    const auto named = awaitResult(
        mailer().sendOneOff(u"S"_s, u"h"_s, u"t"_s, {u"\"Doe, Ana\" <ana@example.org>"_s}, u"t"_s, labServer()));
    ASSERT_TRUE(named && *named);
    payload = QJsonDocument::fromJson(m_runner->calls().last().remoteInput->toUtf8()).object();
    EXPECT_EQ(payload.value(u"recipients"_s).toArray(), QJsonArray{u"ana@example.org"_s});

    const qsizetype sent = m_runner->calls().size();
    for (const QString& hostile :
         {u"ana@x\r\nBcc: eve@evil.example"_s, u"ana@x\u0000"_s, u"ana@x, eve@y"_s, u"Doe"_s}) {
        SCOPED_TRACE(hostile.toStdString());
        const auto refused
            = awaitResult(mailer().sendOneOff(u"S"_s, u"h"_s, u"t"_s, {u"bo@x"_s, hostile}, u"t"_s, labServer()));
        ASSERT_TRUE(refused);
        EXPECT_FALSE(*refused);
    }
    EXPECT_EQ(m_runner->calls().size(), sent);
}

TEST_F(Mailer, AnEndingTaskLeavesTheEntryOfALaterHandleOfTheSameEvent)
{
    m_runner->holdAnswers(true);
    const LabDanthEvent same = event();
    LabDanthMailer& sending = mailer();
    sending.handle(same, std::nullopt, labServer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_runner->heldCount() == 1; }, 5000));
    sending.handle(same, std::nullopt, labServer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_runner->heldCount() == 2; }, 5000));
    EXPECT_EQ(sending.inflightCount(), 1);

    m_runner->release(0);
    QTest::qWait(50);
    EXPECT_EQ(sending.inflightCount(), 1) << "the first task removed the second one's entry";
    m_runner->release(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sending.inflightCount() == 0; }, 5000));
}

} // namespace
