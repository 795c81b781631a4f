#include "terminal/TerminalEnvironment.h"

#include "ScopedEnvironmentVariable.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::ScopedEnvironmentVariable;

TEST(TerminalEnvironment, InheritsThisProcessAndNamesTheTerminal)
{
    const ScopedEnvironmentVariable agent("SSH_AUTH_SOCK", QByteArray("/run/user/1000/agent.sock"));
    const ScopedEnvironmentVariable term("TERM", QByteArray("dumb"));
    const ScopedEnvironmentVariable colorTerm("COLORTERM", QByteArray("24bit"));
    const ScopedEnvironmentVariable lines("LINES", QByteArray("10"));
    const ScopedEnvironmentVariable columns("COLUMNS", QByteArray("40"));

    const QStringList withTrueColor = TerminalEnvironment::defaultEnvironment(QStringLiteral("xterm-256color"), true);
    EXPECT_TRUE(withTrueColor.contains(u"SSH_AUTH_SOCK=/run/user/1000/agent.sock"));
    EXPECT_TRUE(withTrueColor.contains(QStringLiteral("PATH=") + qEnvironmentVariable("PATH")));
    EXPECT_TRUE(withTrueColor.contains(u"TERM=xterm-256color"));
    EXPECT_TRUE(withTrueColor.contains(u"COLORTERM=truecolor"));
    EXPECT_EQ(withTrueColor.filter(QRegularExpression(QStringLiteral("^(TERM|COLORTERM)="))).size(), 2);
    EXPECT_TRUE(withTrueColor.filter(QRegularExpression(QStringLiteral("^(LINES|COLUMNS)="))).isEmpty());

    const QStringList without = TerminalEnvironment::defaultEnvironment(QStringLiteral("xterm-256color"), false);
    EXPECT_TRUE(without.filter(QRegularExpression(QStringLiteral("^COLORTERM="))).isEmpty());
    EXPECT_TRUE(without.contains(u"TERM=xterm-256color"));
}
