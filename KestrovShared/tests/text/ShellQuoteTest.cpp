#include "text/ShellQuote.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(ShellQuote, QuotesAndEscapesSingleQuotes)
{
    EXPECT_EQ(ShellQuote::quoted(u"abc"), u"'abc'");
    EXPECT_EQ(ShellQuote::quoted(u""), u"''");
    EXPECT_EQ(ShellQuote::quoted(u"it's"), u"'it'\\''s'");
}

TEST(ShellQuote, PlainValuesStayBare)
{
    EXPECT_FALSE(ShellQuote::needsQuoting(u"/scratch/u1/proj-2/.venv/bin/python"));
    EXPECT_FALSE(ShellQuote::needsQuoting(u"user@host:22,a=b+c%d"));
    for (const char16_t* value : {u"", u"a b", u"a;b", u"$(id)", u"`id`", u"a'b", u"~", u"*", u"a\nb", u"-n"}) {
        const bool expected = QStringView(value) != u"-n";
        EXPECT_EQ(ShellQuote::needsQuoting(value), expected) << QString::fromUtf16(value).toStdString();
    }
    EXPECT_EQ(ShellQuote::quotedIfNeeded(u"model_manager"), u"model_manager");
    EXPECT_EQ(ShellQuote::quotedIfNeeded(u"my dir"), u"'my dir'");
}

TEST(ShellQuote, RealShellGivesBackTheValue)
{
    const QStringList values{QStringLiteral("plain"),
                             QStringLiteral("with space"),
                             QStringLiteral("it's"),
                             QStringLiteral("'''"),
                             QStringLiteral("$(echo hacked) `id` ; | & > <"),
                             QStringLiteral("line\nbreak"),
                             QStringLiteral("back\\slash"),
                             QString::fromUtf8("unicode \xC3\xA9 \xE2\x9C\x93"),
                             QString()};
    for (const QString& value : values) {
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("printf %s ") + ShellQuote::quoted(value)});
        ASSERT_TRUE(sh.waitForFinished(5000));
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), value);
    }
}

struct PathCase {
    const char16_t* path;
    const char16_t* quoted; // quotedPath
    const char16_t* ifNeeded; // quotedPathIfNeeded
};

TEST(ShellQuote, PathsKeepALeadingTildeAsTheHome)
{
    const PathCase cases[] = {
        {u"~", u"\"$HOME\"", u"\"$HOME\""},
        {u"~/", u"\"$HOME\"'/'", u"\"$HOME\"'/'"},
        {u"~/mm", u"\"$HOME\"'/mm'", u"\"$HOME\"'/mm'"},
        {u"~/it's here", u"\"$HOME\"'/it'\\''s here'", u"\"$HOME\"'/it'\\''s here'"},
        // Someone else's home, a tilde further in and a plain path are no home of ours.
        {u"~bob/mm", u"'~bob/mm'", u"'~bob/mm'"},
        {u"/opt/~/mm", u"'/opt/~/mm'", u"'/opt/~/mm'"},
        {u"/opt/mm", u"'/opt/mm'", u"/opt/mm"},
        {u"", u"''", u"''"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(ShellQuote::quotedPath(c.path), QStringView(c.quoted)) << QString::fromUtf16(c.path).toStdString();
        EXPECT_EQ(ShellQuote::quotedPathIfNeeded(c.path), QStringView(c.ifNeeded))
            << QString::fromUtf16(c.path).toStdString();
    }
}

TEST(ShellQuote, RealShellPutsTheHomeWhereTheTildeStood)
{
    const QString home = QStringLiteral("/home/a b $(x) 'q'");
    const QStringList paths{QStringLiteral("~"), QStringLiteral("~/mm dir/$(echo no)"), QStringLiteral("~bob/x"),
                            QStringLiteral("/opt/mm")};
    for (const QString& path : paths) {
        QProcess sh;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        sh.setProcessEnvironment(environment);
        sh.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("printf %s ") + ShellQuote::quotedPath(path)});
        ASSERT_TRUE(sh.waitForFinished(5000));
        const QString expected = path.startsWith(u"~/") || path == u"~" ? home + path.sliced(1) : path;
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), expected);
    }
}

} // namespace
