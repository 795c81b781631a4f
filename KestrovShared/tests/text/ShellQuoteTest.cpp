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

} // namespace
