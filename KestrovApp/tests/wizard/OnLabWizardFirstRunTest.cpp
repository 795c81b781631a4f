// A new user's first run against the test lab: the whole application in an empty home, the wizard filled in by
// typing, the real checks over the lab's sshd and agent, the password in gnome-keyring on the lab's D-Bus session,
// the launch over the lab's SLURM, and the dashboard that follows.
#include "LabEnvironment.h"
#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"
#include "support/LabCollection.h"

#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/dashboard/ODDashGPUBars.h"
#include "screens/dashboard/ODDashGPUConstellationCard.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"
#include "screens/wizard/ODWizardConnectStep.h"
#include "screens/wizard/ODWizardDoneStep.h"
#include "screens/wizard/ODWizardThemeStep.h"
#include "screens/wizard/ODWizardTourStep.h"
#include "screens/wizard/ODWizardWelcomeStep.h"
#include "servers/ConfigLoader.h"
#include "shell/KestrovApp.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "ssh/SSHCommandRunner.h"
#include "support/OwnKeyringItems.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

constexpr int labWait = 120000;
// Where the wizard looks for the agent, as it offers no field for it.
const QString defaultAgentSocket = u"/run/kestrov-agent/agent.sock"_s;

class OnLabWizardFirstRun : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_saved)
            awaitDeleted(*m_saved);
        m_app.reset();
        QThreadPool::globalInstance()->waitForDone();
        // The runners' control masters live in the temporary home, which goes with the test.
        const QDir control(SSHCommandRunner::controlDirectory());
        for (const QFileInfo& socket : control.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            QProcess ssh;
            ssh.setStandardInputFile(QProcess::nullDevice());
            ssh.start(u"/usr/bin/ssh"_s,
                      {u"-o"_s, u"ControlPath="_s + socket.absoluteFilePath(), u"-O"_s, u"exit"_s, u"kestrov-test"_s});
            ssh.waitForFinished(10000);
        }
    }

    void awaitDeleted(const ServerConfig& server)
    {
        auto deleted = m_passwords->deletePasswordAsync(server);
        EXPECT_TRUE(QTest::qWaitFor([&] { return deleted.isFinished(); }, labWait));
    }

    // How many queue listings the lab's SLURM controller has answered so far, by its own statistics.
    static int jobInfoRequests(const QString& slurmConf)
    {
        QProcess sdiag;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"SLURM_CONF"_s, slurmConf);
        sdiag.setProcessEnvironment(environment);
        sdiag.start(u"sdiag"_s, {});
        if (!sdiag.waitForFinished(30000) || sdiag.exitCode() != 0)
            return -1;
        const QRegularExpression line(uR"(REQUEST_JOB_INFO\s.*count:(\d+))"_s);
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(sdiag.readAllStandardOutput()));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    static void type(ODField* field, const QString& text)
    {
        QLineEdit* editor = field->editor();
        editor->setFocus();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
    }

    test::TemporaryHome m_home;
    std::optional<test::ScopedEnvironmentVariable> m_session;
    std::optional<KeychainPasswordStore> m_passwords;
    std::optional<test::LabCollection> m_collection;
    Preferences m_preferences{m_home.filePath(u"preferences.conf"_s)};
    InMemoryDesktopNotifier m_notifier;
    std::unique_ptr<KestrovApp> m_app;
    std::optional<ServerConfig> m_saved;
};

TEST_F(OnLabWizardFirstRun, NewUserTypesTheLabAndReachesItsGPUsOnTheDashboard)
{
    KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
    KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
    KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_SSH_USER");
    KESTROV_LAB_VALUE_OR_SKIP(key, "KESTROV_LAB_SSH_KEY");
    KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
    KESTROV_LAB_VALUE_OR_SKIP(agentSocket, "KESTROV_LAB_AGENT_SOCKET");
    KESTROV_LAB_VALUE_OR_SKIP(slurmConf, "KESTROV_LAB_SLURM_CONF");
    if (agentSocket != defaultAgentSocket)
        GTEST_SKIP() << "the lab's agent listens on " << agentSocket.toStdString() << ", not on "
                     << defaultAgentSocket.toStdString()
                     << ", the only socket a first run asks (the lab puts it there when it runs as root)";
    ASSERT_TRUE(m_home.isValid());
    ASSERT_FALSE(QFile::exists(ConfigLoader::defaultURL())) << "a first run starts without a server list";

    // The application as a start would make it, but for its collector's public-address lookup, which stays on
    // loopback.
    m_session.emplace("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    m_passwords.emplace(test::ownKeyringItems());
    m_collection.emplace(*m_passwords);
    TelemetryStoreParts parts;
    parts.collect = m_collection->collect();
    parts.passwords = *m_passwords;
    m_app = std::make_unique<KestrovApp>(m_preferences, m_notifier, std::move(parts));
    m_app->showMainWindow();
    ODShellView& shell = *m_app->mainWindow()->shell();
    ASSERT_TRUE(shell.showsWizard());
    auto* view = shell.findChild<ODConnectionWizardView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->shownPane(), WizardPane::welcome);
    ConnectionWizardController& wizard = view->controller();

    QTest::mouseClick(static_cast<ODWizardWelcomeStep*>(view->pane(WizardPane::welcome))->getStartedButton(),
                      Qt::LeftButton);
    ASSERT_EQ(view->shownPane(), WizardPane::connect);
    auto* connect = static_cast<ODWizardConnectStep*>(view->pane(WizardPane::connect));
    using Input = ODWizardConnectStep::Input;
    const QString password = u"first-run-%1"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
    type(connect->field(Input::name), u"lab-first-run"_s);
    type(connect->field(Input::host), host);
    type(connect->field(Input::username), user);
    type(connect->field(Input::port), port);
    type(connect->field(Input::keyPath), key);
    type(connect->field(Input::password), password);
    ASSERT_TRUE(connect->continueButton()->isEnabled());
    QTest::mouseClick(connect->continueButton(), Qt::LeftButton);
    ASSERT_EQ(view->shownPane(), WizardPane::verify);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.isVerifying(); }, labWait));
    QList<WizardCheckStatus::Kind> kinds;
    std::string rows;
    for (const WizardCheck& check : wizard.checks()) {
        kinds.append(check.status.kind());
        rows += title(check.id).toStdString() + ": " + ::testing::PrintToString(check.status) + "\n";
    }
    ASSERT_EQ(kinds, QList<WizardCheckStatus::Kind>(4, WizardCheckStatus::Kind::passed)) << rows;
    m_saved = wizard.savedServer();
    ASSERT_TRUE(m_saved);
    ASSERT_EQ(view->shownPane(), WizardPane::done);
    EXPECT_EQ(m_app->store().configuredServers(), QList<ServerConfig>{*m_saved});
    EXPECT_TRUE(shell.showsWizard()) << "the wizard holds the window until its tour is done";

    QTest::mouseClick(static_cast<ODWizardDoneStep*>(view->pane(WizardPane::done))->actionButton(), Qt::LeftButton);
    ASSERT_EQ(view->shownPane(), WizardPane::theme);

    // The launch: its four stages in order, each read for its dwell at least.
    QStringList stages;
    QObject::connect(&wizard, &ConnectionWizardController::changed, view, [&] {
        if (wizard.isLaunching() && !wizard.launchStage().isEmpty()
            && (stages.isEmpty() || stages.last() != wizard.launchStage()))
            stages.append(wizard.launchStage());
    });
    const int queueListingsBefore = jobInfoRequests(slurmConf);
    ASSERT_GE(queueListingsBefore, 0) << "sdiag does not answer";
    QElapsedTimer launch;
    launch.start();
    QTest::mouseClick(static_cast<ODWizardThemeStep*>(view->pane(WizardPane::theme))->actionButton(), Qt::LeftButton);
    ASSERT_EQ(view->shownPane(), WizardPane::launch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownPane() == WizardPane::tour; }, labWait));
    EXPECT_GE(launch.elapsed(), 1600);
    QStringList lines;
    for (const ConnectionWizardController::LaunchStage& stage : ConnectionWizardController::launchStages())
        lines.append(stage.line);
    EXPECT_EQ(stages, lines);
    EXPECT_EQ(wizard.launchProgress(), 1.0);
    // The collector lists no queue, so the launch's squeue is among those the controller answered meanwhile.
    EXPECT_GT(jobInfoRequests(slurmConf), queueListingsBefore);

    QTest::mouseClick(static_cast<ODWizardTourStep*>(view->pane(WizardPane::tour))->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(shell.showsWizard());

    // The dashboard stands one bar for each of the lab's stand-in GPUs, under the name typed.
    const auto labServerShown = [&] {
        const QList<ServerSummary>& servers = shell.stageContext().snapshot.servers;
        return servers.size() == 1 && servers.first().state == ServerConnectionState::connected
            && !servers.first().gpus.isEmpty();
    };
    ASSERT_TRUE(QTest::qWaitFor(labServerShown, labWait));
    const ServerSummary server = shell.stageContext().snapshot.servers.first();
    EXPECT_EQ(server.name, u"lab-first-run"_s);
    auto* dashboard = qobject_cast<ODDashboardScreen*>(shell.contentSwitch()->screen());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dashboard->constellationCard()->bars()->value().bars.size() == server.gpus.size(); }, labWait));
    EXPECT_EQ(
        dashboard->constellationCard()->bars()->value().servers,
        QStringList{u"lab-first-run · "_s + QString::number(server.gpus.size()) + u"× "_s + server.gpus.first().name});
}

} // namespace
