#include "screens/inference/ServiceSheetFigures.h"

#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

TEST(ServiceSheetFigures, AvailabilityAndErrorRateFromTheSampledLines)
{
    const struct {
        qint64 total;
        qint64 errors;
        const char* availability;
        QColor availabilityColor;
        const char* rate;
        QColor rateColor;
    } cases[] = {
        {80, 4, "95", ODColor::amber, "5.0", ODColor::red},
        {80, 3, "96", ODColor::green, "3.8", ODColor::red},
        {80, 0, "100", ODColor::green, "0.0", ODColor::textData},
        {3, 1, "67", ODColor::red, "33.3", ODColor::red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " lines, " << c.errors << " errors");
        const auto tiles = ServiceSheetFigures::healthTiles(c.total, c.errors, 2);
        ASSERT_TRUE(tiles.has_value());
        EXPECT_EQ((*tiles)[0].value, QString::fromLatin1(c.availability));
        EXPECT_EQ((*tiles)[0].color, c.availabilityColor);
        EXPECT_EQ((*tiles)[1].value, QString::fromLatin1(c.rate));
        EXPECT_EQ((*tiles)[1].color, c.rateColor);
        EXPECT_EQ((*tiles)[3].value, QString::number(c.total));
    }
    EXPECT_EQ(ServiceSheetFigures::healthTiles(0, 0, 0), std::nullopt);
}

TEST(ServiceSheetFigures, NotesForMissingFailedAndBlankSources)
{
    const ODServiceLogSample lines{{{QStringLiteral("a-0"), {}, QStringLiteral("x"), {}}}, 1, 0, 0};
    EXPECT_EQ(ServiceSheetFigures::withoutLogFiles().note, u"No log files configured for this service.");
    EXPECT_EQ(ServiceSheetFigures::publish({}, {QStringLiteral("a: gone"), QStringLiteral("b: refused")}).note,
              u"a: gone");
    EXPECT_EQ(ServiceSheetFigures::publish({lines}, {QStringLiteral("b: refused")}).note,
              u"Some sources unavailable: b: refused");
    EXPECT_EQ(ServiceSheetFigures::publish({lines}, {}).note, std::nullopt);
    EXPECT_EQ(ServiceSheetFigures::publish({ODServiceLogSample{}, ODServiceLogSample{}}, {}).note,
              u"No log output yet.");
}

TEST(ServiceSheetFigures, PaneHeaderCountsSources)
{
    EXPECT_EQ(ServiceSheetFigures::paneHeader(0), u"LOG TAIL · 0 sources");
    EXPECT_EQ(ServiceSheetFigures::paneHeader(1), u"LOG TAIL · 1 source");
    EXPECT_EQ(ServiceSheetFigures::paneHeader(2), u"LOG TAIL · 2 sources");
}

TEST(ServiceSheetFigures, ASampleKeepsEightyLinesCountsAnErrorNamingAWarningOnceAndPrefixesSeveralFiles)
{
    Service service;
    service.logFiles = {{QStringLiteral("one"), QStringLiteral("stdout"), Service::LogFile::Location::local("/a")},
                        {QStringLiteral("two"), QStringLiteral("stderr"),
                         Service::LogFile::Location::remote("quarn", "tail -n 5 x.log")}};
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("12:00 line %1\n").arg(i);
    text += QStringLiteral("12:01 error and warn\n");
    const ODServiceLogSample sample = ServiceSheetFigures::sample(text, service, service.logFiles[0]);
    EXPECT_EQ(sample.total, 80);
    EXPECT_EQ(sample.errors, 1);
    EXPECT_EQ(sample.warns, 0);
    EXPECT_EQ(sample.lines.first().text, u"[stdout] error and warn");
    const QList<ODServiceComponent> parts = ServiceSheetFigures::components(service);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].detail, u"quarn: tail -n 5 x.log");
}

} // namespace
} // namespace kestrov
