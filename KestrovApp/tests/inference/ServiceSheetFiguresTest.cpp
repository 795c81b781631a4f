#include "screens/inference/ServiceSheetFigures.h"

#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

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

TEST(ServiceSheetFigures, EndpointRowsFollowTheServicesKindAndEndInItsAddressToOpen)
{
    using Kind = Service::Kind;
    const struct {
        Kind kind;
        std::optional<QUrl> client;
        QList<ODEndpointRow> rows;
    } cases[] = {
        {Kind::http(QUrl(u"http://127.0.0.1:4000/health/liveliness"_s), std::nullopt),
         std::nullopt,
         {{u"endpoint"_s, u"http://127.0.0.1:4000/health/liveliness"_s, ODColor::textData}}},
        {Kind::http(QUrl(u"http://127.0.0.1:8767/api/health"_s), u"turns"_s),
         QUrl(u"http://127.0.0.1:8767/"_s),
         {{u"endpoint"_s, u"http://127.0.0.1:8767/api/health"_s, ODColor::textData},
          {u"summary key"_s, u"turns"_s, ODColor::textData},
          {u"open url"_s, u"http://127.0.0.1:8767/"_s, ODColor::teal}}},
        {Kind::sshSystemdUser(u"quarn"_s, u"quarn-agent.service"_s),
         std::nullopt,
         {{u"host"_s, u"quarn"_s, ODColor::textData},
          {u"unit"_s, u"systemctl --user quarn-agent.service"_s, ODColor::textData}}},
        {Kind::fromStatus(u"vllm.running"_s, u"Kimi-Dev-72B"_s),
         std::nullopt,
         {{u"status field"_s, u"vllm.running"_s, ODColor::textData},
          {u"label"_s, u"Kimi-Dev-72B"_s, ODColor::textData}}},
        {Kind::discovered(u"8000-python-41"_s),
         std::nullopt,
         {{u"discovered id"_s, u"8000-python-41"_s, ODColor::textData}}},
    };
    for (const auto& c : cases) {
        Service service;
        service.kind = c.kind;
        service.clientURL = c.client;
        SCOPED_TRACE(c.rows.first().value.toStdString());
        EXPECT_EQ(ServiceSheetFigures::endpointRows(service), c.rows);
    }
}

TEST(ServiceSheetFigures, ComponentsAreKeyedByTheFilesIdSoASharedLabelShowsTwice)
{
    Service service;
    service.logFiles = {{u"a"_s, u"stderr"_s, Service::LogFile::Location::local(u"/var/log/a.err"_s)},
                        {u"b"_s, u"stderr"_s, Service::LogFile::Location::remote(u"quarn"_s, u"journalctl -n 5"_s)}};
    const QList<ODServiceComponent> expected{{u"a"_s, u"stderr"_s, u"/var/log/a.err"_s},
                                             {u"b"_s, u"stderr"_s, u"quarn: journalctl -n 5"_s}};
    EXPECT_EQ(ServiceSheetFigures::components(service), expected);
    EXPECT_TRUE(ServiceSheetFigures::components(Service{}).isEmpty());
}

TEST(ServiceSheetFigures, StatusTilesShowTheStateInItsColourAndTheLatencyWithItsUnitOnlyWhenProbed)
{
    Service service;
    service.kind = Service::Kind::sshSystemdUser(u"quarn"_s, u"agent"_s);
    service.scope = Service::Scope::quarn;
    const QList<ODKPITile> down
        = ServiceSheetFigures::statusTiles({{}, service, {ServiceStatus::State::down, std::nullopt, std::nullopt}, 12});
    EXPECT_EQ(down[0].value, u"DOWN");
    EXPECT_EQ(down[0].color, ODColor::red);
    EXPECT_EQ(down[1].value, u"ssh");
    EXPECT_EQ(down[2].value, u"12");
    EXPECT_EQ(down[2].unit, u"ms"_s);
    EXPECT_EQ(down[3].value, u"quarn");
    const QList<ODKPITile> unknown = ServiceSheetFigures::statusTiles(
        {{}, service, {ServiceStatus::State::unknown, std::nullopt, std::nullopt}, std::nullopt});
    EXPECT_EQ(unknown[0].value, u"UNKNOWN");
    EXPECT_EQ(unknown[0].color, ODColor::textDim);
    EXPECT_EQ(unknown[2].value, u"—");
    EXPECT_EQ(unknown[2].unit, std::nullopt);
    EXPECT_EQ(ServiceSheetFigures::subtitle(service), u"quarn · remote service");
}

} // namespace
} // namespace kestrov
