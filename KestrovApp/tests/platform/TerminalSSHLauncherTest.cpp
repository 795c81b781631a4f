// The external terminal: the ssh command as an argument list, the terminal chosen by $TERMINAL, a stand-in
// terminal program that receives the exact list, and the refusals that beep and log.
#include "CapturedMessages.h"
#include "QtPrinting.h"

#include "platform/TerminalSSHLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

ServerConfig server(const QString& host, const QString& user, qint64 port = 22)
{
    ServerConfig config;
    config.name = u"gpu1"_s;
    config.host = host;
    config.user = user;
    config.port = port;
    return config;
}

TEST(TerminalSSHLauncher, CommandHasPortKeyAndJumpHostOnlyWhenSet)
{
    EXPECT_EQ(TerminalSSHLauncher::sshCommand(server(u"gpu1.lab"_s, u"ana"_s)),
              (QStringList{u"/usr/bin/ssh"_s, u"ana@gpu1.lab"_s}));
    EXPECT_EQ(TerminalSSHLauncher::sshCommand(server(u"gpu1.lab"_s, u"  "_s)),
              (QStringList{u"/usr/bin/ssh"_s, u"gpu1.lab"_s}));

    ServerConfig full = server(u"host"_s, u"user"_s, 2222);
    full.identityFile = u" ~/.ssh/id "_s;
    full.proxyJump = u"jump"_s;
    EXPECT_EQ(TerminalSSHLauncher::sshCommand(full),
              (QStringList{u"/usr/bin/ssh"_s, u"-p"_s, u"2222"_s, u"-i"_s, QDir::homePath() + u"/.ssh/id"_s, u"-J"_s,
                           u"jump"_s, u"user@host"_s}));

    // Blank key and jump fields add nothing; a "~user" path and one with blanks and quotes stay as they are.
    ServerConfig odd = server(u"host"_s, u"user"_s);
    odd.proxyJump = u" \t"_s;
    odd.identityFile = u"~bob/my 'key\""_s;
    EXPECT_EQ(TerminalSSHLauncher::sshCommand(odd),
              (QStringList{u"/usr/bin/ssh"_s, u"-i"_s, u"~bob/my 'key\""_s, u"user@host"_s}));
}

TEST(TerminalSSHLauncher, TerminalIsTheEnvironmentsChoiceElseTheSystemDefault)
{
    QProcessEnvironment environment;
    EXPECT_EQ(TerminalSSHLauncher::terminalProgram(environment), u"x-terminal-emulator"_s);
    environment.insert(u"TERMINAL"_s, u"  "_s);
    EXPECT_EQ(TerminalSSHLauncher::terminalProgram(environment), u"x-terminal-emulator"_s);
    environment.insert(u"TERMINAL"_s, u"xterm"_s);
    EXPECT_EQ(TerminalSSHLauncher::terminalProgram(environment), u"xterm"_s);
}

TEST(TerminalSSHLauncher, AStandInTerminalReceivesTheExactArgumentList)
{
    QTemporaryDir dir;
    const QString received = dir.filePath(u"argv"_s);
    const QString terminal = dir.filePath(u"terminal"_s);
    QFile script(terminal);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(received).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ServerConfig full = server(u"host"_s, u"user"_s, 2222);
    full.identityFile = u"~/.ssh/id"_s;
    full.proxyJump = u"jump"_s;
    ASSERT_TRUE(TerminalSSHLauncher(terminal).open(full));

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(received); }, 10000));
    QFile file(received);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> words = file.readAll().split('\0');
    QStringList arguments;
    for (const QByteArray& word : words.mid(0, words.size() - 1))
        arguments << QString::fromUtf8(word);
    EXPECT_EQ(arguments,
              (QStringList{u"-e"_s, u"/usr/bin/ssh"_s, u"-p"_s, u"2222"_s, u"-i"_s, QDir::homePath() + u"/.ssh/id"_s,
                           u"-J"_s, u"jump"_s, u"user@host"_s}));
}

TEST(TerminalSSHLauncher, RefusalsAndFailuresStartNothingAndLogOneLine)
{
    int starts = 0;
    const TerminalSSHLauncher launcher(u"x-terminal-emulator"_s, [&](const QString&, const QStringList&) {
        ++starts;
        return true;
    });
    const struct {
        const char* name;
        std::optional<ServerConfig> server;
    } refused[] = {
        {"noServer", std::nullopt},
        {"hostLikeAnOption", server(u"-oProxyCommand=touch /tmp/x"_s, u""_s)},
        {"userLikeAnOption", server(u"host"_s, u"-oProxyCommand=x"_s)},
    };
    for (const auto& c : refused) {
        test::CapturedMessages messages;
        EXPECT_FALSE(launcher.open(c.server)) << c.name;
        const auto lines = messages.messages("kestrov.platform");
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines.first().text.startsWith(u"[TerminalSSHLauncher] "_s)) << qPrintable(lines.first().text);
    }
    EXPECT_EQ(starts, 0);

    test::CapturedMessages messages;
    const auto missing = TerminalSSHLauncher(u"/nonexistent/terminal"_s).open(server(u"host"_s, u"user"_s));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), u"could not start /nonexistent/terminal"_s);
    EXPECT_EQ(messages.messages("kestrov.platform").size(), 1);
}

} // namespace
