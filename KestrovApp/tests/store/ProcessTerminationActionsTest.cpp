// The store's termination actions over a scripted runner: which rights each method gives the
// collector, what reaches lastError, and the one refresh after a sent signal.
#include "QtPrinting.h"

#include "support/ActionStore.h"

#include "parsers/ProcessStatParser.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::awaitFuture;
using Reason = RemoteProcessTerminationFailureReason;
using Status = RemoteProcessTerminationStatus;
using Verification = RemoteProcessTerminationVerification;

namespace {

const QDateTime seen = QDateTime::currentDateTimeUtc();

// The monitored user is ana (the first enabled server's login), on gpu-1 and gpu-2.
ServerConfig server(const QString& name, const QString& user = u" Ana "_s)
{
    ServerConfig config;
    config.id = QUuid::createUuid();
    config.name = name;
    config.host = name + u".lab"_s;
    config.user = user;
    config.wildProcessCPUThreshold = 80;
    return config;
}

QString psLine(const QString& owner)
{
    return u" 4242  4100 %1 R    97.4  3.0    01:02:03 12582912 python          python train.py"_s.arg(owner, -32);
}

ProcessStat row(const QString& owner, const QString& serverName = u"gpu-1"_s)
{
    return ProcessStatParser::parse(psLine(owner), serverName, seen).value(0);
}

// The server's answers: the preflight shows `owner`'s process, and the signal leaves it gone.
CommandOutput serverAnswer(const QString& command, const QString& owner)
{
    if (command.contains(u"__KESTROV_PROCESS_SIGNAL_PS__"_s))
        return u"__KESTROV_PROCESS_SIGNAL_PS__\n"_s + psLine(owner) + u"\n__KESTROV_PROCESS_SIGNAL_GPU__\n"_s;
    return u"__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__\n"_s;
}

class ProcessTerminationActions : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        useServers({server(u"gpu-1"_s), server(u"gpu-2"_s, u"bob"_s)});
        m_runner->setAnswer(
            [this](const test::ScriptedRunner::Call& call) { return serverAnswer(call.command, m_ownerOnServer); });
    }

    // Only the signal command carries this marker.
    qsizetype signalsSent() const { return m_runner->count(u"__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__"_s); }

    QString m_ownerOnServer = u"ana"_s;
};

} // namespace

TEST_F(ProcessTerminationActions, AUserRoleStoreRefusesAnotherOwnersProcessOnEveryPathWithoutASignal)
{
    m_ownerOnServer = u"carol"_s;
    store().setViewerRole(ViewerRole::admin); // the role stays user
    const ProcessStat carols = row(u"carol"_s);
    const QString refusal = u"Refusing to signal pid 4242 because it is owned by carol, not ana."_s;

    const std::optional<RemoteProcessTerminationEligibility> eligibility
        = store().processTerminationEligibility(carols);
    ASSERT_TRUE(eligibility);
    EXPECT_FALSE(eligibility->isEligible);
    EXPECT_EQ(eligibility->rejectionReason, Reason::notProcessOwner);
    EXPECT_EQ(eligibility->message, refusal) << "the monitored user, trimmed and in lower case";
    EXPECT_EQ(store().ownProcessTerminationEligibility(carols), eligibility);

    for (const bool own : {false, true}) {
        const RemoteProcessTerminationResult result
            = awaitFuture(own ? store().terminateOwnProcess(carols, RemoteProcessSignal::kill)
                              : store().terminateProcess(carols, RemoteProcessSignal::kill));
        EXPECT_EQ(result.status, Status::rejected) << own;
        EXPECT_EQ(result.failureReason, Reason::notProcessOwner) << own;
        EXPECT_EQ(result.message, refusal) << own;
    }
    EXPECT_EQ(signalsSent(), 0);
    EXPECT_EQ(store().lastError(), std::optional(refusal));
    EXPECT_EQ(collectionCount(), 0) << "a refusal refreshes nothing";
}

TEST_F(ProcessTerminationActions, ARowWhoseServerIsNotConfiguredGetsNoEligibilityAndIsRefusedByName)
{
    for (const QString& name : {u"gpu-9"_s, u"gpu-1 "_s, u"GPU-1"_s}) {
        const ProcessStat stray = row(u"ana"_s, name);
        EXPECT_EQ(store().processTerminationEligibility(stray), std::nullopt) << name.toStdString();
        EXPECT_EQ(store().ownProcessTerminationEligibility(stray), std::nullopt) << name.toStdString();
    }
    const RemoteProcessTerminationResult result
        = awaitFuture(store().terminateOwnProcess(row(u"ana"_s, u"gpu-9"_s), RemoteProcessSignal::terminate));
    EXPECT_EQ(result.failureReason, Reason::serverNotFound);
    EXPECT_EQ(store().lastError(), std::optional(result.message));
    EXPECT_TRUE(m_runner->calls().isEmpty());
}

TEST_F(ProcessTerminationActions, OwnProcessEligibilityUsesTheRowsServerLogin)
{
    const std::optional<RemoteProcessTerminationEligibility> own
        = store().ownProcessTerminationEligibility(row(u"ana"_s));
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->isEligible) << own->message.toStdString();
    EXPECT_EQ(own->pressureSummary, std::optional(u"CPU 97% >= 80%"_s));

    // ana's name owns nothing on gpu-2, where the connection signs in as bob.
    const std::optional<RemoteProcessTerminationEligibility> elsewhere
        = store().ownProcessTerminationEligibility(row(u"ana"_s, u"gpu-2"_s));
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->rejectionReason, Reason::notProcessOwner);
}

TEST_F(ProcessTerminationActions, ARepeatedRefusalLeavesLastErrorAlone)
{
    m_ownerOnServer = u"carol"_s;
    QSignalSpy changes(&store(), &TelemetryStore::changed);
    for (int i = 0; i < 2; ++i)
        awaitFuture(store().terminateProcess(row(u"carol"_s), RemoteProcessSignal::terminate));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().value<StoreField>(), StoreField::lastError);
}

TEST_F(ProcessTerminationActions, ASentSignalClearsLastErrorAndAnswersAfterExactlyOneRefreshWithoutActivity)
{
    m_ownerOnServer = u"carol"_s;
    awaitFuture(store().terminateProcess(row(u"carol"_s), RemoteProcessSignal::terminate));
    ASSERT_TRUE(store().lastError());
    m_ownerOnServer = u"ana"_s;
    QSignalSpy changes(&store(), &TelemetryStore::changed);

    const QFuture<RemoteProcessTerminationResult> sent
        = store().terminateOwnProcess(row(u"ana"_s), RemoteProcessSignal::terminate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return collectionCount() == 1; }, 5000));
    EXPECT_FALSE(store().lastError());
    QTest::qWait(50);
    EXPECT_FALSE(sent.isFinished()) << "the result waits for the refresh";
    EXPECT_FALSE(store().isRefreshing());

    answerCollection(AppSnapshot::empty([] { return seen; }));
    const RemoteProcessTerminationResult result = awaitFuture(sent);
    EXPECT_EQ(result.status, Status::sent) << result.message.toStdString();
    EXPECT_EQ(result.verification, Verification::notRunning);
    EXPECT_EQ(signalsSent(), 1);
    EXPECT_EQ(collectionCount(), 1);
    for (const QList<QVariant>& change : changes)
        EXPECT_NE(change.first().value<StoreField>(), StoreField::isRefreshing);
}

TEST_F(ProcessTerminationActions, RightsComeFromTheStoreAndNeverSudoForAUser)
{
    ServerConfig sudoServer = server(u"gpu-1"_s);
    sudoServer.sudoEnabled = true;
    useServers({sudoServer});
    const QFuture<RemoteProcessTerminationResult> sent
        = store().terminateProcess(row(u"ana"_s), RemoteProcessSignal::terminate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return collectionCount() == 1; }, 5000));
    answerCollection(AppSnapshot::empty([] { return seen; }));
    EXPECT_EQ(awaitFuture(sent).status, Status::sent);
    ASSERT_FALSE(m_runner->calls().isEmpty());
    for (const test::ScriptedRunner::Call& call : m_runner->calls())
        EXPECT_FALSE(call.command.contains(u"sudo"_s)) << call.command.toStdString();
}
