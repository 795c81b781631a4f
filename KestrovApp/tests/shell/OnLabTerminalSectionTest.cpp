// The terminal section through the whole program over the test lab: the shell, its store over the lab's server
// list, and a session through the real /usr/bin/ssh to the lab's sshd.
#include "LabEnvironment.h"
#include "shell/LabShellWorld.h"
#include "support/PtyTestSupport.h"

#include "ScopedEnvironmentVariable.h"
#include "design/controls/ODButton.h"
#include "screens/terminal/ODTerminalRail.h"
#include "screens/terminal/ODTerminalRecipeRow.h"
#include "screens/terminal/ODTerminalScreen.h"
#include "screens/terminal/ODTerminalSurface.h"
#include "screens/terminal/ODTerminalTopStrip.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "terminal/TerminalView.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using Kind = ODTerminalState::Kind;

namespace {

constexpr int remoteWait = 60000;

QString screenText(const TerminalView& view)
{
    QStringList lines;
    for (int row = 0; row < view.screen().rows(); ++row)
        lines << view.screen().lineText(row);
    return lines.join(u'\n');
}

ODTerminalScreen* terminalScreen(ODShellView& shell)
{
    return qobject_cast<ODTerminalScreen*>(shell.contentSwitch()->screen());
}

TEST(OnLabTerminalSection, ASessionRunsARecipeEndsAndLeavesNothingBehindWhenTheSectionIsLeft)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    // Short folders of the test's own for the session's control socket and askpass script.
    QTemporaryDir home(QStringLiteral("/tmp/kh-XXXXXX"));
    QTemporaryDir runtime(QStringLiteral("/tmp/kx-XXXXXX"));
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    test::ScopedEnvironmentVariable homeVariable("HOME", home.path().toUtf8());
    test::ScopedEnvironmentVariable runtimeVariable("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    test::LabShellWorld world(serversJson);
    world.app().showMainWindow();
    ODShellView& shell = *world.app().mainWindow()->shell();
    ASSERT_FALSE(shell.showsWizard());
    shell.navigate(AppSection::terminal);
    ODTerminalScreen* screen = terminalScreen(shell);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->controller().state(), ODTerminalState::idle());
    EXPECT_EQ(screen->surface()->showing(), ODTerminalSurfaceShows::placeholder);
    EXPECT_EQ(screen->strip()->figures().serverName, u"kestrov-lab");

    QTest::mouseClick(screen->strip()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->controller().state().kind == Kind::live; }, remoteWait));
    TerminalView& view = *screen->surface()->view();
    const pid_t child = view.process().processId();
    ASSERT_GT(child, 0);
    view.write("echo ready-$((6*7))\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenText(view).contains(u"ready-42"); }, remoteWait))
        << screenText(view).toStdString();

    QTest::mouseClick(screen->rail()->row(QStringLiteral("gpu.snapshot")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenText(view).contains(u"NVIDIA-SMI"); }, remoteWait))
        << screenText(view).toStdString();
    EXPECT_EQ(screen->controller().sends().value(QStringLiteral("gpu.snapshot")).hits, 1);

    QTest::mouseClick(screen->strip()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->controller().state().kind == Kind::closed; }, remoteWait));
    EXPECT_TRUE(screen->strip()->startButton()->isVisible());
    EXPECT_TRUE(screen->strip()->startButton()->isEnabled());
    EXPECT_EQ(screen->surface()->showing(), ODTerminalSurfaceShows::terminal);

    // Leaving discards the screen and its session; coming back starts afresh.
    QPointer<ODTerminalScreen> left = screen;
    shell.navigate(AppSection::dashboard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return left.isNull(); }, 5000));
    shell.navigate(AppSection::terminal);
    screen = terminalScreen(shell);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->controller().state(), ODTerminalState::idle());
    EXPECT_TRUE(screen->controller().sends().isEmpty());
    EXPECT_EQ(screen->strip()->figures().sessionLabel, u"Idle");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(child)); }, 10000))
        << "the earlier session's ssh is still there";
    // The collector keeps scripts of its own in the same folder; none of the terminal's is left.
    EXPECT_TRUE(QDir(runtime.path() + QStringLiteral("/kestrov"))
                    .entryList({QStringLiteral("kestrov-term-askpass-*")}, QDir::Files)
                    .isEmpty());
}

} // namespace
