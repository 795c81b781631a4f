// The terminal against the test lab's sshd through the real /usr/bin/ssh: a key login runs recipes (the stand-in
// nvidia-smi's table, a `watch` that Ctrl-C stops), a password account signs in through the desktop's secret store,
// and a remote exit or a refused password shows as the session's end code.
#include "LabEnvironment.h"
#include "support/PtyTestSupport.h"
#include "support/TerminalStandIn.h"

#include "design/controls/ODButton.h"
#include "design/tokens/ODColor.h"
#include "recipes/TerminalRecipeCatalog.h"
#include "screens/terminal/ODTerminalMetricCell.h"
#include "screens/terminal/ODTerminalRail.h"
#include "screens/terminal/ODTerminalRecipeRow.h"
#include "screens/terminal/ODTerminalTopStrip.h"
#include "support/OwnKeyringItems.h"
#include "terminal/TerminalView.h"

#include <QDir>

using namespace kestrov;
using Kind = ODTerminalState::Kind;

namespace {

constexpr int remoteWait = 60000;

// Everything the terminal shows, scrollback left out, one line per row.
QString screenText(const TerminalView& view)
{
    QStringList lines;
    for (int row = 0; row < view.screen().rows(); ++row)
        lines << view.screen().lineText(row);
    return lines.join(u'\n');
}

bool waitForText(const TerminalView& view, const QString& text, int milliseconds = remoteWait)
{
    return QTest::qWaitFor([&] { return screenText(view).contains(text); }, milliseconds);
}

// Types a command whose answer is a figure the command line itself does not show, and waits for that answer: the
// shell is at its prompt and reads commands again.
bool shellAnswers(TerminalView& view, int left, int right)
{
    const QString answer = QStringLiteral("answer-%1").arg(left * right);
    view.write(QStringLiteral("echo answer-$((%1*%2))\n").arg(left).arg(right).toUtf8());
    return waitForText(view, answer);
}

class OnLabTerminal : public test::TerminalStandInTest {
protected:
    void SetUp() override
    {
        TerminalStandInTest::SetUp();
        const test::LabEnvironment& lab = test::LabEnvironment::current();
        const auto host = lab.value(QStringLiteral("KESTROV_LAB_SSH_HOST"));
        const auto port = lab.value(QStringLiteral("KESTROV_LAB_SSH_PORT"));
        const auto user = lab.value(QStringLiteral("KESTROV_LAB_SSH_USER"));
        const auto key = lab.value(QStringLiteral("KESTROV_LAB_SSH_KEY"));
        if (!host || !port || !user || !key)
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_SSH_* is not set (run testlab/up)";
        server.name = QStringLiteral("kestrov-lab");
        server.host = *host;
        server.port = port->toLongLong();
        server.user = *user;
        server.identityFile = *key;
        server.strictHostKeyChecking = false;
    }

    void TearDown() override
    {
        rail.reset();
        strip.reset();
        controller.reset();
        TerminalStandInTest::TearDown();
    }

    // A controller on the real ssh, with a strip and a rail over it, the password lookup in `passwords`.
    void open(const KeychainPasswordStore& passwords)
    {
        controller = std::make_unique<ODTerminalController>(
            passwords, QString::fromLatin1(ODTerminalController::defaultSSHProgram), clock());
        strip = std::make_unique<ODTerminalTopStrip>(*controller, clock());
        strip->setContext({}, server);
        rail = std::make_unique<ODTerminalRail>(*controller, clock());
        rail->setRecipeContext({server.user, std::nullopt, std::nullopt, server.agentPort});
        strip->resize(1200, ODTerminalTopStrip::stripHeight);
        rail->resize(ODTerminalRail::railWidth, 900);
        strip->show();
        rail->show();
        controller->emulatorView()->resize(900, 500);
    }

    // Starts the session from the strip and waits for the remote shell to answer.
    void startLive()
    {
        QTest::mouseClick(strip->startButton(), Qt::LeftButton);
        ASSERT_TRUE(waitForState(*controller, Kind::live));
        ASSERT_TRUE(shellAnswers(*controller->emulatorView(), 6, 7))
            << screenText(*controller->emulatorView()).toStdString();
    }

    ServerConfig server;
    std::unique_ptr<ODTerminalController> controller;
    std::unique_ptr<ODTerminalTopStrip> strip;
    std::unique_ptr<ODTerminalRail> rail;
};

TEST_F(OnLabTerminal, GPUSnapshotRunsOnClickAndAWatchStopsOnCtrlC)
{
    open(KeychainPasswordStore(secrets));
    startLive();
    TerminalView& view = *controller->emulatorView();

    QTest::mouseClick(rail->row(QStringLiteral("gpu.snapshot")), Qt::LeftButton);
    ASSERT_TRUE(waitForText(view, QStringLiteral("NVIDIA-SMI"))) << screenText(view).toStdString();
    EXPECT_EQ(rail->row(QStringLiteral("gpu.snapshot"))->figures().statusText, u"Sent");
    view.write("clear\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenText(view).contains(u"NVIDIA-SMI"); }, remoteWait));

    QTest::mouseClick(rail->row(QStringLiteral("gpu.watch")), Qt::LeftButton);
    ASSERT_TRUE(waitForText(view, QStringLiteral("Every 1.0s: nvidia-smi"))) << screenText(view).toStdString();
    ASSERT_TRUE(waitForText(view, QStringLiteral("NVIDIA-SMI")));
    // While watch runs the shell reads nothing: the interrupt is what brings the prompt back.
    QTest::mouseClick(strip->interruptButton(), Qt::LeftButton);
    ASSERT_TRUE(shellAnswers(view, 7, 8)) << screenText(view).toStdString();
    EXPECT_EQ(controller->sends().value(QStringLiteral("gpu.watch")).hits, 1);
    EXPECT_EQ(controller->sends().size(), 2);

    // ssh answers the hang-up of a stop with 255; the user's own stop is no failure.
    QTest::mouseClick(strip->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->state().kind == Kind::closed; }, remoteWait));
    EXPECT_TRUE(strip->startButton()->isVisible());
    EXPECT_EQ(controller->state(), ODTerminalState::closed(std::nullopt));
    EXPECT_EQ(strip->sessionCell()->value().text, u"Closed");
    EXPECT_NE(strip->sessionCell()->value().color, ODColor::red);
}

TEST_F(OnLabTerminal, ARemoteExitShowsItsCode)
{
    open(KeychainPasswordStore(secrets));
    startLive();
    controller->emulatorView()->write("exit 7\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->state() == ODTerminalState::closed(7); }, remoteWait))
        << controller->state().label().toStdString();
    EXPECT_EQ(strip->sessionCell()->value().text, u"Closed 7");
}

class OnLabTerminalPassword : public OnLabTerminal {
protected:
    void SetUp() override
    {
        KESTROV_LAB_VALUE_OR_SKIP(account, "KESTROV_LAB_PASSWORD_USER");
        KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
        KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
        busVariable = std::make_unique<test::ScopedEnvironmentVariable>("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
        passwords = std::make_unique<KeychainPasswordStore>(test::ownKeyringItems());
        // The secret service's connection stays for the whole process: it is opened before the descriptors are
        // counted.
        auto read = passwords->passwordAsync(ServerConfig{});
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.isFinished(); }, 15000));
        OnLabTerminal::SetUp();
        if (IsSkipped())
            return;
        server.user = account;
        server.identityFile.reset();
        m_password = password;
    }

    void TearDown() override
    {
        if (passwords) {
            auto removed = passwords->deletePasswordAsync(server);
            [[maybe_unused]] const bool removedInTime = QTest::qWaitFor([&] { return removed.isFinished(); }, 15000);
        }
        OnLabTerminal::TearDown();
    }

    void save(const QString& password)
    {
        auto saved = passwords->savePasswordAsync(password, server);
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 15000));
        ASSERT_TRUE(saved.result());
    }

    QString m_password;
    std::unique_ptr<test::ScopedEnvironmentVariable> busVariable;
    std::unique_ptr<KeychainPasswordStore> passwords;
};

TEST_F(OnLabTerminalPassword, ASavedPasswordSignsInThroughTheAskpassScriptOnly)
{
    save(m_password);
    open(*passwords);
    QTest::mouseClick(strip->startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForState(*controller, Kind::live));
    const std::optional<QString> script = controller->askpassPath();
    ASSERT_TRUE(script);
    QFile written(*script);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains(m_password.toUtf8()));
    TerminalView& view = *controller->emulatorView();
    ASSERT_TRUE(shellAnswers(view, 4, 5)) << screenText(view).toStdString();
    view.write("id -un | tr a-z A-Z\n");
    EXPECT_TRUE(waitForText(view, server.user.toUpper())) << screenText(view).toStdString();
    EXPECT_FALSE(screenText(view).contains(m_password));

    QTest::mouseClick(strip->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->state().kind == Kind::closed; }, remoteWait));
    EXPECT_FALSE(QFile::exists(*script));
}

TEST_F(OnLabTerminalPassword, AWrongSavedPasswordEndsWith255)
{
    save(m_password + QStringLiteral("-wrong"));
    open(*passwords);
    QTest::mouseClick(strip->startButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->state().kind == Kind::closed; }, 2 * remoteWait));
    EXPECT_EQ(controller->state(), ODTerminalState::closed(255));
    EXPECT_EQ(strip->sessionCell()->value().text, u"Closed 255");
    EXPECT_EQ(strip->sessionCell()->value().color, ODColor::red);
    EXPECT_FALSE(controller->askpassPath());
    EXPECT_TRUE(QDir(runtime.path() + QStringLiteral("/kestrov")).entryList(QDir::Files).isEmpty());
}

} // namespace
