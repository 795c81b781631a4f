// The store's remote actions against the lab's server over its real sshd and the real SSH runner:
// a real process ended through the store and the refreshed table, another account's process refused
// without a signal, and the inference actions driving the lab's stand-in model manager.
#include "QtPrinting.h"

#include "support/LabActionStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::awaitFuture;
using kestrov::test::processGone;
using Reason = RemoteProcessTerminationFailureReason;
using Status = RemoteProcessTerminationStatus;
using Verification = RemoteProcessTerminationVerification;

namespace {

constexpr int remoteWait = test::labRemoteWait;
const QString signalMarker = test::signalCommandMarker;

class OnLabStoreActions : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        const CommandOutput home = shell(u"mkdir -m 700 "_s + m_folderName + u" && pwd"_s);
        ASSERT_TRUE(home) << description(home.error()).toStdString();
        m_folder = home->trimmed() + u'/' + m_folderName;
    }

    void TearDown() override
    {
        LabActionStoreTest::TearDown();
        if (!m_folder.isEmpty())
            shell(u"rm -rf "_s + ShellQuote::quoted(m_folder));
    }

    std::optional<QString> remoteFile(const QString& path) const
    {
        const CommandOutput content = shell(u"cat -- "_s + ShellQuote::quoted(path));
        return content ? std::optional(*content) : std::nullopt;
    }

    std::optional<ProcessStat> rowOf(qint64 pid) const { return test::processRow(m_store->snapshot(), pid); }

    QString m_folderName = u"kestrov-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString m_folder;
};

} // namespace

TEST_F(OnLabStoreActions, OwnProcessIsTerminatedAndTheRefreshedTableNoLongerShowsIt)
{
    collectForReal();
    const qint64 pid = startSleeper(m_server);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(awaitFuture(store().refresh(false), remoteWait));
    const std::optional<ProcessStat> row = rowOf(pid);
    ASSERT_TRUE(row) << "pid " << pid << " is not in the pass";
    ASSERT_EQ(store().ownProcessTerminationEligibility(*row)->isEligible, true);
    const qsizetype collections = collectionCount();

    const RemoteProcessTerminationResult result
        = awaitFuture(store().terminateOwnProcess(*row, RemoteProcessSignal::terminate), remoteWait);

    EXPECT_EQ(result.status, Status::sent) << result.message.toStdString();
    EXPECT_EQ(result.verification, Verification::notRunning);
    EXPECT_TRUE(processGone(pid));
    EXPECT_EQ(m_runner->count(signalMarker), 1);
    EXPECT_EQ(collectionCount(), collections + 1);
    EXPECT_FALSE(rowOf(pid)) << "the refresh after the signal has been published";
    EXPECT_FALSE(store().lastError());
}

TEST_F(OnLabStoreActions, AnotherAccountsProcessIsRefusedWithoutASignalAndKeepsRunning)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    useServers({m_server});
    ServerConfig other = m_server;
    other.user = otherUser;
    const qint64 pid = startSleeper(other);
    ASSERT_GT(pid, 0);
    const std::optional<ProcessStat> row = readRow(pid);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->owner, otherUser);
    store().setViewerRole(ViewerRole::admin);

    const RemoteProcessTerminationResult result
        = awaitFuture(store().terminateProcess(*row, RemoteProcessSignal::kill), remoteWait);

    EXPECT_EQ(result.status, Status::rejected);
    EXPECT_EQ(result.failureReason, Reason::notProcessOwner);
    EXPECT_EQ(store().lastError(), std::optional(result.message));
    EXPECT_EQ(m_runner->count(signalMarker), 0);
    EXPECT_FALSE(processGone(pid));
    EXPECT_EQ(collectionCount(), 0);
}

namespace {

// The calls the stand-in model manager recorded, each as its arguments joined by blanks, with the
// folder it ran in and the account it ran as.
struct ManagerCall {
    QString arguments;
    QString folder;
    QString user;

    bool operator==(const ManagerCall&) const = default;
};

QList<ManagerCall> managerCalls(const QString& log)
{
    QList<ManagerCall> calls;
    for (const QString& line : log.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject entry = QJsonDocument::fromJson(line.toUtf8()).object();
        QStringList arguments;
        for (const QJsonValue& argument : entry.value(u"argv"_s).toArray())
            arguments.append(argument.toString());
        calls.append({arguments.join(u' '), entry.value(u"cwd"_s).toString(), entry.value(u"user"_s).toString()});
    }
    return calls;
}

} // namespace

TEST_F(OnLabStoreActions, InferenceActionsDriveTheModelManagerForAnAdministratorOnly)
{
    KESTROV_LAB_VALUE_OR_SKIP(managerFolder, "KESTROV_LAB_MODEL_MANAGER");
    // A folder name with a blank and a quote, which the command lines must quote.
    const QString manager = m_folder + u"/model manager's"_s;
    const CommandOutput copied
        = shell(u"mkdir -p "_s + ShellQuote::quoted(manager) + u" && cp -R "_s
                + ShellQuote::quoted(managerFolder + u"/."_s) + u' ' + ShellQuote::quoted(manager));
    ASSERT_TRUE(copied) << description(copied.error()).toStdString();
    m_server.inferenceManagerPath = manager;
    useServers({m_server});
    m_collect = [](const QList<ServerConfig>&) { return readyFuture(AppSnapshot::empty()); };
    const QString callLog = manager + u"/calls.log"_s;

    // The monitored user's role stays user: nothing runs.
    const InferenceControlResult refused = awaitFuture(store().startVLLM(m_server), remoteWait);
    EXPECT_EQ(refused.message, u"Inference control is admin-only."_s);
    EXPECT_EQ(remoteFile(callLog), std::nullopt);

    m_store.reset();
    m_adminRoleHolds = true;
    m_administratorLogin = m_server.user;
    store().setViewerRole(ViewerRole::admin);
    ASSERT_TRUE(store().isSuperuser());
    const auto send = [&](const QFuture<InferenceControlResult>& future) { return awaitFuture(future, remoteWait); };

    const InferenceControlResult started = send(store().startVLLM(m_server));
    EXPECT_TRUE(started.isSuccess) << started.message.toStdString();
    EXPECT_EQ(started.message, u"kestrov-lab: command sent"_s);
    EXPECT_TRUE(store().inferenceControlInFlight().contains(u"kestrov-lab"_s));
    EXPECT_TRUE(send(store().selectModel(2, m_server)).isSuccess);
    EXPECT_TRUE(send(store().selectModel(std::nullopt, m_server)).isSuccess);
    EXPECT_TRUE(send(store().stopVLLM(m_server)).isSuccess);

    QList<ManagerCall> expected;
    for (const QString& arguments :
         {u"down"_s, u"up"_s, u"select 2"_s, u"down"_s, u"up"_s, u"select auto"_s, u"down"_s, u"up"_s, u"down"_s})
        expected.append({arguments, manager, m_server.user});
    EXPECT_EQ(managerCalls(remoteFile(callLog).value_or(QString())), expected);
    EXPECT_FALSE(store().lastError());

    ASSERT_TRUE(shell(u"touch "_s + ShellQuote::quoted(manager + u"/fail-down"_s)));
    const InferenceControlResult failed = send(store().stopVLLM(m_server));
    EXPECT_FALSE(failed.isSuccess);
    EXPECT_EQ(failed.message, u"SSH exited with code 1: down failed\n"_s);
    EXPECT_EQ(store().lastError(), std::optional(failed.message));
    EXPECT_FALSE(store().inferenceControlInFlight().contains(u"kestrov-lab"_s));
}
