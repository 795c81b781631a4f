// The external terminal for real: xterm, started by the launcher with its argument list, runs ssh against the
// test lab's sshd. Needs an X display; CTest runs this suite under Xvfb with the desktop suite
// (OnLabDesktopUnderX).
#include "LabEnvironment.h"
#include "QtPrinting.h"
#include "ScopedEnvironmentVariable.h"

#include "platform/TerminalSSHLauncher.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

TEST(OnLabDesktopTerminal, XtermRunsSshAgainstTheLabsServer)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "needs an X display: CTest runs this suite in OnLabDesktopUnderX";
    const QString xterm = QStandardPaths::findExecutable(u"xterm"_s);
    if (xterm.isEmpty())
        GTEST_SKIP() << "xterm is not installed (scripts/setup installs it)";
    KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
    KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
    KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_SSH_USER");
    KESTROV_LAB_VALUE_OR_SKIP(key, "KESTROV_LAB_SSH_KEY");

    // xterm writes what it shows to a log named by its resources, read from XENVIRONMENT.
    QTemporaryDir dir;
    const QString log = dir.filePath(u"xterm.log"_s);
    QFile resources(dir.filePath(u"xterm.resources"_s));
    ASSERT_TRUE(resources.open(QIODevice::WriteOnly));
    resources.write(QStringLiteral("XTerm*logging: true\nXTerm*logFile: %1\n").arg(log).toUtf8());
    resources.close();
    const ScopedEnvironmentVariable environment("XENVIRONMENT", resources.fileName().toUtf8());

    ServerConfig server;
    server.name = u"kestrov-lab"_s;
    server.host = host;
    server.port = port.toLongLong();
    server.user = user;
    server.identityFile = key;
    qint64 pid = 0;
    QStringList arguments;
    const TerminalSSHLauncher launcher(xterm, [&](const QString& program, const QStringList& given) {
        arguments = given;
        return QProcess::startDetached(program, given, QString(), &pid);
    });
    ASSERT_TRUE(launcher.open(server));
    EXPECT_EQ(arguments, (QStringList{u"-e"_s, u"/usr/bin/ssh"_s, u"-p"_s, port, u"-i"_s, key, user + u'@' + host}));

    // Signed in (the lab account's prompt) or, for an account that has not met the lab's host key yet, asked
    // about it: either way ssh in the terminal reached the lab's sshd.
    QByteArray shown;
    const bool reached = QTest::qWaitFor(
        [&] {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly))
                shown = file.readAll();
            return shown.contains((user + u'@').toUtf8()) || shown.contains("authenticity of host");
        },
        20000);
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(reached) << "the terminal showed: " << shown.constData();
}

} // namespace
