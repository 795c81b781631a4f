// The popover brief's lines: alerts, the busiest training process, the day's events, the users and the fleet.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"

#include "design/tokens/SystemPalette.h"
#include "insight/FSUserAggregate.h"
#include "shell/popover/MenuNewsItem.h"
#include "store/PopoverLists.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

// The brief as the live panel builds it from one snapshot.
QList<MenuNewsItem> brief(const char* json)
{
    const AppSnapshot snapshot = snapshotFixture(json);
    return MenuNewsItems::newsItems(snapshot, FSUserAggregate::fold(snapshot), snapshot.labEvents,
                                    PopoverLists::visibleAlerts(snapshot.alerts));
}

QStringList ids(const QList<MenuNewsItem>& items)
{
    QStringList found;
    for (const MenuNewsItem& item : items)
        found << item.id;
    return found;
}

QString alertID(const char* title)
{
    return u"alert-"_s + StableID::uuid(QString::fromUtf8(title)).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// Load, processes and draw are read from servers: with none read, the fleet line gives no figure.
TEST(MenuNewsItems, TheFleetLineGivesNoFigureWhileNoServerWasRead)
{
    const QString gauge = u"gauge.with.dots.needle.67percent"_s;
    EXPECT_EQ(brief("{}"),
              (QList<MenuNewsItem>{{u"fleet-unknown-0"_s, u"Fleet load unknown"_s, u"No server has been reached yet"_s,
                                    gauge, SystemPalette::orange}}));
    EXPECT_EQ(brief(R"({"servers": [{"name": "dead-box", "state": "offline"}]})"),
              (QList<MenuNewsItem>{{u"fleet-unknown-1"_s, u"Fleet load unknown"_s, u"1 server offline - nothing read"_s,
                                    gauge, SystemPalette::orange}}));
    EXPECT_EQ(brief(R"({"servers": [{"name": "a", "state": "offline"}, {"name": "b", "state": "offline"}]})")
                  .constLast()
                  .detail,
              u"2 servers offline - nothing read"_s);
    // One server read is enough for the figures, which then cover the servers that were read.
    const MenuNewsItem mixed = brief(R"({"servers": [{"name": "dead-box", "state": "offline"},
        {"name": "a", "state": "connected", "gpus": [{"utilizationPercent": 40, "powerDrawW": 100}]}]})")
                                   .constLast();
    EXPECT_EQ(mixed.title, u"Fleet load is 40% GPU"_s);
    EXPECT_EQ(mixed.detail, u"0 processes - 100 W draw"_s);
}

TEST(MenuNewsItems, WhatMakesTheListAndInWhichOrder)
{
    struct Case {
        const char* json;
        QStringList ids;
    };
    const char* fiveAlerts = R"({"alerts": [{"title": "a1"}, {"title": "a2"}, {"title": "a3"}, {"title": "a4"},
                                            {"title": "a5"}], "processes": [{"kind": "training"}]})";
    for (const Case& c : {
             Case{fiveAlerts, {alertID("a1"), alertID("a2"), alertID("a3"), alertID("a4")}},
             Case{R"({"alerts": [{"title": "c", "severity": "critical"}, {"title": "w", "severity": "warning"}],
                     "processes": [{"serverName": "n", "pid": 7, "kind": "training"}],
                     "labEvents": [{"id": "e1"}, {"id": "e2"}, {"id": "e3"}]})",
                  {alertID("c"), alertID("w"), u"training-n-7"_s, u"event-e1"_s}},
             Case{R"({"alerts": [{"title": "Process table capped"}],
                     "labEvents": [{"id": "cap", "title": "process table capped"}, {"id": "e1"}, {"id": "e2"},
                                   {"id": "e3"}]})",
                  {u"event-e1"_s, u"event-e2"_s, u"fleet-unknown-0"_s}},
             Case{R"({"processes": [{"kind": "system", "cpuPercent": 99, "owner": "root"},
                                    {"kind": "other", "cpuPercent": 90, "owner": "root"},
                                    {"serverName": "n", "pid": 1, "kind": "gpu", "cpuPercent": 20, "owner": "root"},
                                    {"serverName": "n", "pid": 2, "kind": "notebook", "cpuPercent": 20}]})",
                  {u"training-n-1"_s, u"users-1"_s, u"fleet-unknown-0"_s}},
         }) {
        EXPECT_EQ(ids(brief(c.json)), c.ids) << c.json;
    }
}

TEST(MenuNewsItems, AlertAndTrainingLines)
{
    const QList<MenuNewsItem> items = brief(R"({
        "alerts": [{"title": "GPU hot", "message": "92 C", "severity": "critical"},
                   {"title": "fyi", "message": "m", "severity": "info"}],
        "processes": [{"serverName": "gpu-1", "pid": 4242, "owner": "ana", "elapsed": "01:02:03",
                       "command": "python train.py --lr 3e-4", "kind": "training"}]})");
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].title, u"GPU hot"_s);
    EXPECT_EQ(items[0].detail, u"92 C"_s);
    EXPECT_EQ(items[0].symbol, u"exclamationmark.octagon.fill"_s);
    EXPECT_EQ(items[0].tint, SystemPalette::red);
    EXPECT_EQ(items[1].symbol, u"exclamationmark.triangle.fill"_s);
    EXPECT_EQ(items[1].tint, SystemPalette::orange);
    EXPECT_EQ(items[2],
              (MenuNewsItem{u"training-gpu-1-4242"_s, u"ana has a training process"_s,
                            u"pid 4242 - 01:02:03 - python train.py --lr 3e-4"_s, u"waveform.path.ecg"_s,
                            SystemPalette::green}));
    EXPECT_EQ(items[3].id, u"users-1"_s);
}

TEST(MenuNewsItems, EventLinesBySeverityAndCategory)
{
    const QList<MenuNewsItem> items = brief(R"({"labEvents": [
        {"id": "a", "category": "login_activity", "severity": "warning", "title": "t", "message": "m"},
        {"id": "b", "category": "Login", "severity": "critical"}]})");
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(
        items[0],
        (MenuNewsItem{u"event-a"_s, u"t"_s, u"m"_s, u"person.crop.circle.badge.checkmark"_s, SystemPalette::orange}));
    EXPECT_EQ(items[1].symbol, u"bell.badge.fill"_s);
    EXPECT_EQ(items[1].tint, SystemPalette::red);
    EXPECT_EQ(brief(R"({"labEvents": [{"id": "c", "category": "x"}]})")[0].tint, SystemPalette::cyan);
}

TEST(MenuNewsItems, TheUsersLineCountsAccountsWithProcessesOrLogins)
{
    const QList<MenuNewsItem> one = brief(R"({"usageSummaries": [{"students": [
        {"username": "ana", "loginCount": 1}, {"username": "idle"}]}]})");
    EXPECT_EQ(one[0],
              (MenuNewsItem{u"users-1"_s, u"1 visible user"_s, u"ana"_s, u"person.2.fill"_s, SystemPalette::blue}));

    const QList<MenuNewsItem> five = brief(R"({"usageSummaries": [{"students": [
        {"username": "e", "loginCount": 1}, {"username": "d", "loginCount": 1}, {"username": "c", "loginCount": 1},
        {"username": "b", "processCount": 1, "gpuMemoryGB": 2}, {"username": "a", "loginCount": 1}]}]})");
    EXPECT_EQ(five[0].title, u"5 visible users"_s);
    EXPECT_EQ(five[0].detail, u"b, a, c"_s);
}

TEST(MenuNewsItems, TheFleetLineTurnsOrangeAtSixtyPercent)
{
    struct Case {
        double utilization;
        const char* title;
        QColor tint;
    };
    for (const Case& c : {Case{59.9, "Fleet load is 59% GPU", SystemPalette::green},
                          Case{60.0, "Fleet load is 60% GPU", SystemPalette::orange}}) {
        const QByteArray json = R"({"servers": [{"name": "a", "state": "connected", "gpus": [{"utilizationPercent": )"
            + QByteArray::number(c.utilization) + R"(, "powerDrawW": 250.9}]}], "processes": [{"kind": "system"}]})";
        const MenuNewsItem fleet = brief(json.constData()).constLast();
        EXPECT_EQ(fleet.title, QString::fromUtf8(c.title));
        EXPECT_EQ(fleet.tint, c.tint);
        EXPECT_EQ(fleet.detail, u"1 processes - 250 W draw"_s);
        EXPECT_TRUE(fleet.id.endsWith(u"-250"_s)) << fleet.id.toStdString();
    }
}
