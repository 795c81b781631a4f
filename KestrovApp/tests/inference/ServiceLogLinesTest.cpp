// A service log's text as display lines: how many are kept and in which order, the time column, the
// ids, the tints and the file label in front of lines of a service with several files.
#include "QtPrinting.h"

#include "design/tokens/ODColor.h"
#include "screens/inference/ServiceLogLines.h"

#include <QSet>

#include <ostream>

#include <gtest/gtest.h>

using namespace kestrov;
namespace Lines = kestrov::ServiceLogLines;

namespace {

QString numberedLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    return text;
}

QStringList ids(const QList<ODLogLine>& lines)
{
    QStringList result;
    for (const ODLogLine& line : lines)
        result.append(line.id);
    return result;
}

QStringList idsCountingDown(const QString& file, int from, int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(file + u'-' + QString::number(from - i));
    return result;
}

TEST(ServiceLogLines, ThePageKeepsTheLastSixtyNewestFirst)
{
    EXPECT_EQ(ids(Lines::pageLines(numberedLines(10), QStringLiteral("gateway-litellm-err"))),
              idsCountingDown(QStringLiteral("gateway-litellm-err"), 9, 10));
    const QList<ODLogLine> many = Lines::pageLines(numberedLines(500), QStringLiteral("g"));
    EXPECT_EQ(ids(many), idsCountingDown(QStringLiteral("g"), 499, 60));
    EXPECT_EQ(many.first().text, u"line 499");
    EXPECT_EQ(many.last().text, u"line 440");
    EXPECT_TRUE(Lines::pageLines(QStringLiteral("  \n\t\n\r\n"), QStringLiteral("g")).isEmpty());
    EXPECT_TRUE(Lines::pageLines(QString(), QStringLiteral("g")).isEmpty());
}

TEST(ServiceLogLines, TheSheetKeepsTheLastEightyOfEachFile)
{
    Service service;
    service.logFiles = {{QStringLiteral("vllm-log"), QStringLiteral("vllm"), {}}};
    const QList<ODLogLine> lines = Lines::sheetLines(numberedLines(200), service, service.logFiles.first());
    EXPECT_EQ(ids(lines), idsCountingDown(QStringLiteral("vllm-log"), 199, 80));
    EXPECT_EQ(Lines::lastLines(numberedLines(30), 80).size(), 30);
}

TEST(ServiceLogLines, IdsStayUniqueWhenBlankLinesAreSkipped)
{
    const QList<ODLogLine> lines = Lines::pageLines(QStringLiteral("a\n\n12:00 a\n   \nb\nb\n"), QStringLiteral("f"));
    const QStringList all = ids(lines);
    EXPECT_EQ(all, (QStringList{"f-3", "f-2", "f-1", "f-0"}));
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), lines.size());
}

struct TimeCase {
    const char* line;
    const char* time;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const TimeCase& c)
{
    return out << '"' << c.line << '"';
}

class TimeColumn : public ::testing::TestWithParam<TimeCase> { };

TEST_P(TimeColumn, TakesTheFirstWordOnlyWhenItLooksLikeATime)
{
    const auto column = Lines::splitTimeColumn(QString::fromUtf8(GetParam().line));
    EXPECT_EQ(column.time, QString::fromUtf8(GetParam().time));
    EXPECT_EQ(column.text, QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Lines,
                         TimeColumn,
                         ::testing::Values(TimeCase{"12:00:01 a", "12:00:01", "a"},
                                           TimeCase{"[warn] a", "[warn]", "a"},
                                           TimeCase{"2026-12-14T23:00:01Z started up", "2026-12-14T23:00:01Z",
                                                    "started up"},
                                           TimeCase{"12:00:01  two spaces", "12:00:01", " two spaces"},
                                           TimeCase{"word a", "", "word a"},
                                           TimeCase{"nospace", "", "nospace"},
                                           TimeCase{"12:00:01", "", "12:00:01"},
                                           TimeCase{"a\t12:00 tab", "a\t12:00", "tab"},
                                           TimeCase{"  indented: line", "", "  indented: line"}));

TEST(ServiceLogLines, TintsFollowTheLevel)
{
    const QList<ODLogLine> lines = Lines::pageLines(
        QStringLiteral("Traceback (most recent call last)\nretry in 5 s\nINFO ready\nplain words\nwarn and error\n"),
        QStringLiteral("f"));
    QList<QColor> tints;
    for (const ODLogLine& line : lines)
        tints.prepend(line.tint);
    EXPECT_EQ(
        tints,
        (QList<QColor>{ODColor::red, ODColor::amber, ODColor::textTertiary, ODColor::textTertiary, ODColor::red}));
}

TEST(ServiceLogLines, TheFileLabelLeadsOnlyWhenTheServiceHasSeveralFiles)
{
    const Service::LogFile litellm{QStringLiteral("gateway-litellm-err"), QStringLiteral("litellm"), {}};
    const Service::LogFile shim{QStringLiteral("gateway-shim-err"), QStringLiteral("shim"), {}};
    Service one;
    one.logFiles = {litellm};
    Service two;
    two.logFiles = {litellm, shim};

    const QString text = QStringLiteral("12:00:01 listening\n");
    EXPECT_EQ(Lines::sheetLines(text, one, litellm),
              (QList<ODLogLine>{{"gateway-litellm-err-0", "12:00:01", "listening", ODColor::textTertiary}}));
    EXPECT_EQ(Lines::sheetLines(text, two, shim),
              (QList<ODLogLine>{{"gateway-shim-err-0", "12:00:01", "[shim] listening", ODColor::textTertiary}}));
    EXPECT_EQ(Lines::labelPrefix(Service(), litellm), QString());
}

} // namespace
