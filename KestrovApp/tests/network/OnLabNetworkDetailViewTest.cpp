// The network inspector over real passes of the store that read the lab's auth log as a server's: a wrong password
// for the lab's password account shows among the evidence of its host the summary lists, and a key sign-in opens as an
// SSH sign-in detail with its log line and its time. Each comes from a loopback address of the test's own: a host's
// evidence keeps its last source's user and port, which other tests' sign-ins from 127.0.0.1 would overwrite.

#include "QtPrinting.h"

#include "design/components/ODConfigGrid.h"
#include "screens/network/ODNMCapsule.h"
#include "screens/network/ODNMClearButton.h"
#include "screens/network/ODNMDetailPanel.h"
#include "screens/network/ODNMEvidenceRow.h"
#include "screens/network/ODNMInterfacesCard.h"
#include "screens/network/ODNMRiskRow.h"
#include "screens/network/ODNMSSHCardFigures.h"
#include "screens/network/ODNMSSHHistogramCard.h"
#include "screens/network/ODNMSelectionHeader.h"
#include "screens/network/ODNetworkScreen.h"
#include "support/LabActionStore.h"
#include "views/LineLimitedText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrov {
namespace {

using test::awaitFuture;

class OnLabNetworkInspector : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(authLog, "KESTROV_LAB_AUTH_LOG");
        KESTROV_LAB_VALUE_OR_SKIP(passwordUser, "KESTROV_LAB_PASSWORD_USER");
        m_authLog = authLog;
        m_passwordAccount = m_server;
        m_passwordAccount.user = passwordUser;
        m_passwordAccount.identityFile.reset();
        m_ownAddress = ownLoopbackAddress();
        do
            m_failingAddress = ownLoopbackAddress();
        while (m_failingAddress == m_ownAddress);
        collectForReal(AuthLog::lab);
        m_screen = std::make_unique<ODNetworkScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        m_screen->resize(1280, 800);
        m_screen->show();
    }

    void TearDown() override
    {
        m_screen.reset();
        LabActionStoreTest::TearDown();
    }

    // Signs in as the password account with a wrong password, through the program's own askpass path, from the
    // test's failing address: the runner's ssh is a wrapper that binds it.
    void signInWithAWrongPassword() const
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString ssh = dir.filePath(QStringLiteral("ssh"));
        QFile wrapper(ssh);
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write(QStringLiteral("#!/bin/sh\nexec %1 -b %2 \"$@\"\n")
                          .arg(QLatin1StringView(SSHCommandRunner::defaultExecutable), m_failingAddress)
                          .toUtf8());
        wrapper.close();
        ASSERT_TRUE(wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const SSHCommandRunner runner(KeychainPasswordStore(std::make_shared<InMemorySecretStore>()), ssh);
        const ConnectionTestOutcome outcome = awaitFuture(
            runner.testConnectionAsync(m_passwordAccount, QStringLiteral("not-the-lab-password")), test::labRemoteWait);
        EXPECT_FALSE(outcome) << "a wrong password signed in";
    }

    // The port of the first line of the auth log past `offset` that `pattern` matches (its one group), once the
    // lab has written it.
    std::optional<qint64> loggedPort(qint64 offset, const QRegularExpression& pattern) const
    {
        for (int i = 0; i < 100; ++i) {
            QFile log(m_authLog);
            if (log.open(QIODevice::ReadOnly) && log.seek(offset)) {
                const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(log.readAll()));
                if (match.hasMatch())
                    return match.captured(1).toLongLong();
            }
            QTest::qWait(100);
        }
        return std::nullopt;
    }

    void refreshAndShow()
    {
        ASSERT_TRUE(awaitFuture(store().refresh(false), test::labRemoteWait));
        // The full snapshot: the lab account's own view keeps only its own sign-ins.
        m_screen->setStageContext({store().snapshot(), {}});
        QCoreApplication::processEvents();
    }

    ODNMRiskRow* riskRow(const QString& id) const
    {
        for (ODNMRiskRow* row : m_screen->inspector()->findChildren<ODNMRiskRow*>()) {
            if (row->item().id == id)
                return row;
        }
        return nullptr;
    }

    QList<ODNMEvidenceRowValue> evidence() const
    {
        QList<ODNMEvidenceRowValue> values;
        for (const ODNMEvidenceRow* row : m_screen->inspector()->findChildren<ODNMEvidenceRow*>())
            values.append(row->value());
        return values;
    }

    QString fact(const QString& key) const
    {
        const auto* grid = m_screen->inspector()->findChild<ODConfigGrid*>(QStringLiteral("network-inspector-facts"));
        if (!grid)
            return {};
        for (const ODConfigRow& row : grid->value().rows) {
            if (row.key == key)
                return row.value;
        }
        return {};
    }

    QString m_authLog;
    QString m_ownAddress;
    QString m_failingAddress;
    ServerConfig m_passwordAccount;
    std::unique_ptr<ODNetworkScreen> m_screen;
};

} // namespace

TEST_F(OnLabNetworkInspector, TheLabsRealSignInsReachTheSummaryHostAndSignInDetails)
{
    const QString failingHost = QStringLiteral("host-") + m_failingAddress;
    const QString ownHost = QStringLiteral("host-") + m_ownAddress;
    const QRegularExpression failedLine(
        QStringLiteral("Failed password for %1 from %2 port (\\d+)")
            .arg(QRegularExpression::escape(m_passwordAccount.user), QRegularExpression::escape(m_failingAddress)));
    const QRegularExpression acceptedLine(
        QStringLiteral("Accepted publickey for %1 from %2 port (\\d+) ssh2")
            .arg(QRegularExpression::escape(m_server.user), QRegularExpression::escape(m_ownAddress)));

    const qint64 offset = QFile(m_authLog).size();
    ASSERT_NO_FATAL_FAILURE(signInWithAWrongPassword());
    ASSERT_NO_FATAL_FAILURE(signInFrom(m_ownAddress));
    const std::optional<qint64> failedPort = loggedPort(offset, failedLine);
    ASSERT_TRUE(failedPort) << "the lab's auth log did not get the wrong password";
    ASSERT_NO_FATAL_FAILURE(refreshAndShow());
    ASSERT_FALSE(m_screen->showsEmptyState()) << "the pass brought no network summary";

    // The summary lists the failing host with its sign-in sources; taking its row shows the host, whose evidence
    // holds the wrong password.
    ASSERT_EQ(m_screen->inspector()->detail(), ODNMInspectorDetail::summary);
    ODNMRiskRow* row = riskRow(failingHost);
    ASSERT_TRUE(row) << "no risk row for " << m_failingAddress.toStdString();
    EXPECT_TRUE(row->item().sub.startsWith(QStringLiteral("ssh ×"))) << row->item().sub.toStdString();
    QTest::mouseClick(row, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_screen->selectedID(), failingHost);
    ASSERT_EQ(m_screen->inspector()->detail(), ODNMInspectorDetail::host);
    const QList<ODNMEvidenceRowValue> shown = evidence();
    EXPECT_TRUE(std::ranges::any_of(shown, [&](const ODNMEvidenceRowValue& value) {
        return value.lead == QStringLiteral("ssh failed")
            && value.detail == QStringLiteral("user %1 · port %2").arg(m_passwordAccount.user).arg(*failedPort);
    })) << "the wrong password is not among the failing host's evidence";
    m_screen->inspector()->clearButton()->click();
    QCoreApplication::processEvents();

    // The key sign-ins from the test's own address are that host's one source: the SSH sign-in detail, with the
    // last one's log line and dated by the log's time stamps.
    m_screen->setSelectedID(ownHost);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_screen->inspector()->detail(), ODNMInspectorDetail::ssh);
    const auto* header
        = m_screen->inspector()->findChild<ODNMSelectionHeader*>(QStringLiteral("network-selection-header"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->value().badge, QStringLiteral("SSH SUCCESS"));
    EXPECT_EQ(header->value().ip, m_ownAddress);
    const auto* chip = m_screen->inspector()->findChild<ODNMCapsule*>(QStringLiteral("network-username-chip"));
    ASSERT_TRUE(chip);
    EXPECT_TRUE(chip->value().text.startsWith(m_server.user + QStringLiteral(" ×")))
        << chip->value().text.toStdString();
    const auto* raw = m_screen->inspector()->findChild<LineLimitedText*>(QStringLiteral("network-raw-line"));
    ASSERT_TRUE(raw);
    const QRegularExpressionMatch accepted = acceptedLine.match(raw->text());
    ASSERT_TRUE(accepted.hasMatch()) << raw->text().toStdString();
    EXPECT_TRUE(raw->text().contains(QStringLiteral(" sshd["))) << "not the log's line as written";
    EXPECT_EQ(fact(QStringLiteral("Event Type")), QStringLiteral("success"));
    EXPECT_EQ(fact(QStringLiteral("Port")), accepted.captured(1));
    const QString firstSeen = fact(QStringLiteral("First Seen"));
    EXPECT_FALSE(firstSeen.isEmpty());
    EXPECT_NE(firstSeen, QStringLiteral("—")) << "the sign-in has no time";
}

// The lab account's own view of the server: another account's wrong password is counted among the sign-in
// attempts, as the lab's view counts it, without its address or account; the interfaces and traffic totals are
// the server's own and show as they do for the lab.
TEST_F(OnLabNetworkInspector, TheUsersViewCountsOthersSignInAttemptsAndShowsTheServersInterfaces)
{
    signInWithAWrongPassword();
    ASSERT_TRUE(awaitFuture(store().refresh(false), test::labRemoteWait));
    const AppSnapshot full = store().snapshot();
    const AppSnapshot own = store().visibleSnapshot();

    m_screen->setStageContext({full, {}});
    ASSERT_FALSE(m_screen->showsEmptyState());
    const QList<ODNMSSHBin> labBins = m_screen->sshHistogram()->bins();
    const ODNMInterfacesValue labInterfaces = m_screen->interfacesCard()->value();
    ASSERT_GE(ODNMSSHCardFigures::totals(labBins).failed, 1) << "the wrong password was not counted";
    ASSERT_FALSE(labInterfaces.interfaces.isEmpty());

    ODNetworkScreen ownScreen({store(), m_preferences, [](AppSection) {}});
    ownScreen.setStageContext({own, {}, true});
    ASSERT_FALSE(ownScreen.showsEmptyState()) << "the user's view lost the server's network summary";
    EXPECT_EQ(ownScreen.sshHistogram()->bins(), labBins);
    EXPECT_EQ(ownScreen.interfacesCard()->value().interfaces, labInterfaces.interfaces);
    EXPECT_EQ(ownScreen.interfacesCard()->value().totalRx, labInterfaces.totalRx);
    for (const ODNMHost& host : ownScreen.hosts()) {
        for (const SSHAuthEvent& event : host.sshEvents)
            EXPECT_EQ(event.user, m_server.user) << "another account's sign-in reached the user's view";
    }
    EXPECT_EQ(own.sensors, full.sensors);
}

} // namespace kestrov
