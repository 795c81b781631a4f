#include "logs/LogLine.h"
#include "QtPrinting.h"
#include "logs/LogFilter.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(LogLine, NumbersTheLinesThatHoldText)
{
    EXPECT_EQ(LogLine::parse(u"a\r\n\r\nb\n"), (QList<LogLine>{{0, "a", {}}, {1, "b", {}}}));
    EXPECT_EQ(LogLine::parse(u"   indented\n\t \n\u2028x\vy\fz\u0085w\u2029v\rINFO up"),
              (QList<LogLine>{{0, "   indented", {}},
                              {1, "x", {}},
                              {2, "y", {}},
                              {3, "z", {}},
                              {4, "w", {}},
                              {5, "v", {}},
                              {6, "INFO up", LogLevel::info}}));
    EXPECT_TRUE(LogLine::parse(u"").isEmpty());
    EXPECT_TRUE(LogLine::parse(u"\n\n \u00a0\u3000\t\n\r\n").isEmpty());
}

struct LevelCase {
    const char* line;
    std::optional<LogLevel> level;
};

class LogLineLevel : public ::testing::TestWithParam<LevelCase> { };

TEST_P(LogLineLevel, ComesFromKeywordsMostSevereFirst)
{
    const auto lines = LogLine::parse(QString::fromUtf8(GetParam().line));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, GetParam().level) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         LogLineLevel,
                         ::testing::Values(LevelCase{"ERROR: disk full", LogLevel::error},
                                           LevelCase{"Traceback (most recent call last):", LogLevel::error},
                                           LevelCase{"2 errors", LogLevel::error},
                                           LevelCase{"FATAL", LogLevel::error},
                                           LevelCase{"retry after timeout: connection failed", LogLevel::error},
                                           LevelCase{"Warning: slow", LogLevel::warn},
                                           LevelCase{"retrying in 5s", LogLevel::warn},
                                           LevelCase{"DEBUG timeout=30", LogLevel::warn},
                                           LevelCase{"DEBUG x", LogLevel::info},
                                           LevelCase{"more information", LogLevel::info},
                                           LevelCase{"GET /health 200", std::nullopt}));

TEST(LogLevel, ReadsOnlyItsExactRawValues)
{
    EXPECT_EQ(enumFromRawValue<LogLevel>(u"error"), LogLevel::error);
    EXPECT_FALSE(enumFromRawValue<LogLevel>(u"Error"));
    EXPECT_FALSE(enumFromRawValue<LogLevel>(u"warning"));
    EXPECT_EQ(allCases<LogLevel>(), (QList<LogLevel>{LogLevel::info, LogLevel::warn, LogLevel::error}));
}

QList<qint64> ids(const QList<LogLine>& lines)
{
    QList<qint64> out;
    for (const LogLine& line : lines)
        out.append(line.id);
    return out;
}

struct FilterCase {
    const char* name;
    QSet<LogLevel> levels;
    const char* query;
    QList<qint64> kept;
};

class LogFilterCases : public ::testing::TestWithParam<FilterCase> { };

TEST_P(LogFilterCases, KeepLinesOfEnabledLevelsHoldingTheQuery)
{
    const QList<LogLine> lines = LogLine::parse(u"INFO started\n"
                                                u"WARN request timeout\n"
                                                u"ERROR worker died\n"
                                                u"GET /health 200\n"
                                                u"plain-line");
    LogFilter filter;
    filter.enabledLevels = GetParam().levels;
    filter.query = QString::fromUtf8(GetParam().query);
    EXPECT_EQ(ids(filter.apply(lines)), GetParam().kept);
}

const QSet<LogLevel> allLevels = LogFilter::everyLevel();

INSTANTIATE_TEST_SUITE_P(Cases,
                         LogFilterCases,
                         ::testing::Values(FilterCase{"Everything", allLevels, "", {0, 1, 2, 3, 4}},
                                           FilterCase{"OnlyErrorsAndUnlevelled", {LogLevel::error}, "", {2, 3, 4}},
                                           FilterCase{"NoLevels", {}, "", {3, 4}},
                                           FilterCase{"QueryIgnoresCase", allLevels, "TIMEOUT", {1}},
                                           FilterCase{"QueryOfOneSpace", allLevels, " ", {0, 1, 2, 3}},
                                           FilterCase{"QueryAndLevel", {LogLevel::info}, "e", {0, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogFilter, StartsWithEveryLevelAndNoQuery)
{
    EXPECT_EQ(LogFilter().enabledLevels, (QSet<LogLevel>() << LogLevel::info << LogLevel::warn << LogLevel::error));
    EXPECT_TRUE(LogFilter().query.isEmpty());
}

} // namespace
