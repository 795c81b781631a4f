// The popover's lab-event order, its noise filter and the top events of the day.
#include "QtPrinting.h"
#include "StoreRecords.h"

#include "store/PopoverLists.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

QStringList ids(const QList<LabEvent>& events)
{
    QStringList found;
    for (const LabEvent& event : events)
        found << event.id;
    return found;
}

LabEvent of(const QString& id, const QString& category, AlertSeverity severity, const QDateTime& at = storeNow)
{
    return labEvent(id, u"title"_s, at, severity, category);
}

} // namespace

TEST(PopoverLists, RelevanceWeighsSeverityThenCategory)
{
    struct Case {
        const char* category;
        AlertSeverity severity;
        int relevance;
    };
    for (const Case& c :
         {Case{"zombie_process", AlertSeverity::info, 40}, Case{"process_anomaly", AlertSeverity::info, 41},
          Case{"training_activity", AlertSeverity::warning, 22}, Case{"notebook_activity", AlertSeverity::info, 43},
          Case{"scheduler_activity", AlertSeverity::critical, 4}, Case{"login_activity", AlertSeverity::info, 50},
          Case{"command_activity", AlertSeverity::info, 60}, Case{"collection", AlertSeverity::critical, 30},
          Case{"", AlertSeverity::info, 70}}) {
        EXPECT_EQ(PopoverLists::labEventRelevance(of(u"x"_s, QString::fromUtf8(c.category), c.severity)), c.relevance)
            << c.category;
    }
}

TEST(PopoverLists, CriticalFirstThenCategoryThenNewest)
{
    QList<LabEvent> events{
        of(u"other-info"_s, u"collection"_s, AlertSeverity::info),
        of(u"command"_s, u"command_activity"_s, AlertSeverity::info),
        of(u"login-old"_s, u"login_activity"_s, AlertSeverity::info, storeNow.addSecs(-60)),
        of(u"login-new"_s, u"login_activity"_s, AlertSeverity::info),
        of(u"warning"_s, u"collection"_s, AlertSeverity::warning, storeNow.addSecs(60)),
        of(u"critical"_s, u"collection"_s, AlertSeverity::critical),
    };
    std::ranges::stable_sort(events, PopoverLists::labEventSort);
    EXPECT_EQ(
        ids(events),
        (QStringList{u"critical"_s, u"warning"_s, u"login-new"_s, u"login-old"_s, u"command"_s, u"other-info"_s}));
}

TEST(PopoverLists, TheProcessCapNoticesAreLeftOutInAnyCase)
{
    const QList<KestrovAlert> alerts{alert(u"Process Table Capped"_s), alert(u"GPU hot"_s),
                                     alert(u"Cap"_s, u"5000 rows matches the configured cap"_s),
                                     alert(u"Cap"_s, u"RAISE PROCESS CAP to see more"_s)};
    EXPECT_EQ(PopoverLists::visibleAlerts(alerts), QList<KestrovAlert>{alerts[1]});

    LabEvent capped = labEvent(u"1"_s, u"process table capped on node-a"_s);
    LabEvent kept = labEvent(u"2"_s, u"run started"_s);
    EXPECT_EQ(ids(PopoverLists::visibleLabEvents({capped, kept})), QStringList{u"2"_s});
}

TEST(PopoverLists, TheDayTopListsTodayOrElseTheLatestDayNeverAMix)
{
    const QDateTime lateToday = QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59), Qt::UTC);
    const QDateTime yesterday = QDateTime(QDate(2026, 2, 28), QTime(23, 0), Qt::UTC);
    const QList<LabEvent> events{
        of(u"yesterday-critical"_s, u"collection"_s, AlertSeverity::critical, yesterday),
        of(u"today-info"_s, u"login_activity"_s, AlertSeverity::info, storeNow),
        of(u"today-warning"_s, u"process_anomaly"_s, AlertSeverity::warning,
           QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)),
        of(u"today-capped"_s, u"collection"_s, AlertSeverity::critical, storeNow),
    };
    QList<LabEvent> withCap = events;
    withCap[3].title = u"process table capped"_s;

    EXPECT_EQ(ids(PopoverLists::dailyTopLabEvents(withCap, 5, lateToday)),
              (QStringList{u"today-warning"_s, u"today-info"_s}));
    EXPECT_EQ(ids(PopoverLists::dailyTopLabEvents(withCap, 1, lateToday)), QStringList{u"today-warning"_s});
    const QDateTime dayAfter = lateToday.addDays(1);
    EXPECT_EQ(ids(PopoverLists::dailyTopLabEvents(withCap.first(1), 5, dayAfter)), QStringList{u"yesterday-critical"_s})
        << "no event today: the latest earlier day";
    EXPECT_EQ(ids(PopoverLists::dailyTopLabEvents(withCap, 5, dayAfter)),
              (QStringList{u"today-warning"_s, u"today-info"_s}))
        << "the latest day with events, cut at midnight UTC";
    EXPECT_TRUE(PopoverLists::dailyTopLabEvents({withCap[3]}, 5, lateToday).isEmpty());
}
