// Section colours and the two live counts of the sidebar.
#include "stage/ODNavCatalog.h"
#include "design/tokens/ODColor.h"
#include "sample/SampleData.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

NetworkConnectionStat socket(const QString& local, const QString& remote, std::optional<double> ownScore = {})
{
    NetworkConnectionStat connection;
    connection.localAddress = local;
    connection.remoteAddress = remote;
    connection.threatScore = ownScore;
    return connection;
}

SSHAuthEvent signIns(const QString& type, const QString& remoteIP, qint64 attempts)
{
    SSHAuthEvent event;
    event.type = type;
    event.remoteIP = remoteIP;
    event.attemptCount = attempts;
    return event;
}

NetworkSummary summary(QList<NetworkConnectionStat> connections, QList<SSHAuthEvent> events = {})
{
    NetworkSummary network;
    network.connections = std::move(connections);
    network.sshEvents = std::move(events);
    return network;
}

ODStageContext contextOf(QList<NetworkSummary> networks, qsizetype alertCount = 0)
{
    ODStageContext context;
    context.snapshot.networkSummaries = std::move(networks);
    for (qsizetype i = 0; i < alertCount; ++i) {
        KestrovAlert alert;
        alert.id = QUuid::createUuid();
        alert.severity = AlertSeverity(i % 3);
        context.snapshot.alerts.append(alert);
    }
    return context;
}

std::optional<QString> badgeText(AppSection section, const ODStageContext& context)
{
    const std::optional<ODNavBadgeValue> badge = ODNavCatalog::badge(section, context);
    return badge ? std::optional(badge->text) : std::nullopt;
}

} // namespace

TEST(ODNavCatalog, EverySectionHasItsColour)
{
    const std::vector<std::pair<AppSection, QColor>> colours{
        {AppSection::dashboard, ODColor::green},
        {AppSection::myActivity, ODColor::teal},
        {AppSection::runs, ODColor::cyan},
        {AppSection::hardware, ODColor::amber},
        {AppSection::processes, ODColor::orange},
        {AppSection::controls, ODColor::pink},
        {AppSection::aiDanth, ODColor::pinkDeep},
        {AppSection::usage, ODColor::purple},
        {AppSection::connectionMap, ODColor::tealDeep},
        {AppSection::terminal, ODColor::violet},
        {AppSection::alerts, ODColor::red},
        {AppSection::labStory, ODColor::indigo},
        {AppSection::jobs, ODColor::cyan},
        {AppSection::servers, ODColor::blue},
        {AppSection::settings, ODColor::textTertiary},
    };
    ASSERT_EQ(colours.size(), allCases<AppSection>().size());
    for (const auto& [section, colour] : colours)
        EXPECT_EQ(ODNavCatalog::dotColor(section), colour) << title(section).toStdString();
}

TEST(ODNavCatalog, AlertsCountEveryEntryFromOneOnWithoutCap)
{
    EXPECT_EQ(ODNavCatalog::badge(AppSection::alerts, contextOf({})), std::nullopt);
    EXPECT_EQ(ODNavCatalog::badge(AppSection::alerts, contextOf({}, 3)), (ODNavBadgeValue{u"3"_s, ODColor::red}));
    EXPECT_EQ(badgeText(AppSection::alerts, contextOf({}, 1)), u"1"_s);
    EXPECT_EQ(badgeText(AppSection::alerts, contextOf({}, 1500)), u"1500"_s) << "no grouping, no cap";
}

TEST(ODNavCatalog, OnlyAlertsAndTheNetworkMapCarryACount)
{
    // The demo lab's snapshot is full of data, alerts and threatening sockets included.
    ODStageContext full{SampleData::snapshot(3, [] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC); }), {}};
    full.snapshot.alerts += contextOf({}, 2).snapshot.alerts;
    full.snapshot.networkSummaries.append(summary({socket(u"10.0.0.2:22"_s, u"203.0.113.5:4000"_s, 0.9)}));
    for (const AppSection section : allCases<AppSection>()) {
        const bool counts = section == AppSection::alerts || section == AppSection::connectionMap;
        EXPECT_EQ(ODNavCatalog::badge(section, full).has_value(), counts) << title(section).toStdString();
    }
    EXPECT_EQ(ODNavCatalog::badge(AppSection::connectionMap, full)->tint, ODColor::amber);
}

TEST(ODNavCatalog, TheNetworkMapCountsSocketsAtTheThreatLevel)
{
    struct Case {
        const char* name;
        QList<NetworkSummary> networks;
        std::optional<QString> badge;
    };
    const QList<SSHAuthEvent> nineFailed{signIns(u"failed"_s, u"203.0.113.9"_s, 9)};
    const QList<Case> cases{
        {"no network summaries", {}, std::nullopt},
        {"summaries without sockets", {summary({}), summary({})}, std::nullopt},
        {"own scores of 0.3 and 2.0 count, 0.29 does not",
         {summary({socket(u"10.0.0.2:443"_s, u"198.51.100.1:5000"_s, 0.3),
                   socket(u"10.0.0.2:443"_s, u"198.51.100.2:5000"_s, 0.29),
                   socket(u"10.0.0.2:443"_s, u"198.51.100.3:5000"_s, 2.0)})},
         u"2"_s},
        {"an own score wins over the evidence",
         {summary({socket(u"10.0.0.2:22"_s, u"203.0.113.9:5000"_s, 0.1)}, nineFailed)},
         std::nullopt},
        {"nine failed sign-ins make every socket of that host count",
         {summary({socket(u"10.0.0.2:22"_s, u"203.0.113.9:5000"_s), socket(u"10.0.0.2:8888"_s, u"203.0.113.9:5001"_s),
                   socket(u"10.0.0.2:443"_s, u"[2001:db8::1]:443"_s)},
                  nineFailed)},
         u"2"_s},
        {"a non-routable host with nine failed sign-ins counts",
         {summary({socket(u"10.0.0.2:443"_s, u"10.0.0.9:5000"_s)}, {signIns(u"failed"_s, u"10.0.0.9:2222"_s, 9)})},
         u"1"_s},
        {"a single probe does not count",
         {summary({socket(u"10.0.0.2:22"_s, u"203.0.113.7:5000"_s)}, {signIns(u"probe"_s, u"203.0.113.7"_s, 1)})},
         std::nullopt},
        {"empty, infrastructure and self-addressed remotes score 0",
         {summary({socket(u"10.0.0.2:22"_s, QString()), socket(u"10.0.0.2:22"_s, u"224.0.0.9:5353"_s),
                   socket(u"10.0.0.2:22"_s, u"0.0.0.0:0"_s), socket(u"[::1]:22"_s, u"[::1]:5000"_s),
                   socket(u"203.0.113.9:22"_s, u"203.0.113.9:5000"_s)},
                  {signIns(u"failed"_s, u"224.0.0.9"_s, 9), signIns(u"failed"_s, u"0.0.0.0"_s, 9),
                   signIns(u"failed"_s, u"203.0.113.9"_s, 9)})},
         std::nullopt},
        {"evidence is pooled over servers: the second server's socket counts too",
         {summary({socket(u"10.0.0.2:22"_s, u"198.51.100.7:40000"_s)}, {signIns(u"failed"_s, u"198.51.100.7"_s, 9)}),
          summary({socket(u"10.0.0.3:443"_s, u"198.51.100.7:40001"_s)})},
         u"2"_s},
    };
    for (const Case& test : cases)
        EXPECT_EQ(badgeText(AppSection::connectionMap, contextOf(test.networks)), test.badge) << test.name;
}
