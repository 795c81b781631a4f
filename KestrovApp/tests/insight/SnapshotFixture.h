#pragma once

// Snapshots written as small JSON texts: each record names only the keys a test looks at, and the rest come from
// a complete default record, so a fixture reads as the case it describes and still goes through the real decoder.
#include "model/AppSnapshot.h"
#include "model/StableID.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace kestrov::test {

inline const QDateTime fixtureNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

namespace fixture {

inline QJsonObject merged(QJsonObject base, const QJsonObject& partial)
{
    for (auto it = partial.begin(); it != partial.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Each element of `partial[key]` over `base`, after `complete` has filled its nested lists.
template <class Complete>
QJsonArray records(const QJsonValue& list, const QJsonObject& base, Complete complete)
{
    QJsonArray out;
    for (const QJsonValue& element : list.toArray())
        out.append(complete(merged(base, element.toObject())));
    return out;
}

inline QJsonObject same(QJsonObject o)
{
    return o;
}

template <class T>
QJsonObject defaults(T record)
{
    return record.toJson();
}

inline QJsonObject withID(QJsonObject o, const char* key)
{
    if (QUuid::fromString(o.value(u"id").toString()).isNull())
        o.insert(u"id", StableID::uuid(o.value(QLatin1StringView(key)).toString()).toString(QUuid::WithoutBraces));
    return o;
}

inline QJsonObject server(QJsonObject o)
{
    o = withID(o, "name");
    o.insert(u"gpus",
             records(o.value(u"gpus"),
                     defaults(GPUStat{.index = 0, .name = QStringLiteral("A100"), .memoryTotalMB = 81920}), same));
    return o;
}

inline QJsonObject student(QJsonObject o)
{
    const QJsonObject source = defaults(ConnectionSource{
        .source = QStringLiteral("10.0.0.5"), .displayName = QStringLiteral("lab"), .evidence = QStringLiteral("ssh")});
    o.insert(u"connectionSources", records(o.value(u"connectionSources"), source, same));
    return o;
}

inline QJsonObject usage(QJsonObject o)
{
    o.insert(u"students",
             records(o.value(u"students"), defaults(StudentUsage{.username = QStringLiteral("nobody")}), student));
    return o;
}

} // namespace fixture

inline AppSnapshot snapshotFixture(const char* json)
{
    using namespace fixture;
    QJsonParseError error;
    const QJsonObject given = QJsonDocument::fromJson(QByteArray(json), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << json;

    ProcessStat process;
    process.serverName = QStringLiteral("node-a");
    process.owner = QStringLiteral("ana");
    process.command = QStringLiteral("python train.py");
    process.capturedAt = fixtureNow;
    KestrovAlert alert{.timestamp = fixtureNow};
    LabEvent event{.timestamp = fixtureNow, .serverName = QStringLiteral("node-a")};
    TrainingRun run{.startedAt = fixtureNow};
    ServerSummary serverDefaults{.lastSeen = fixtureNow};
    UsageSummary usageDefaults{.serverName = QStringLiteral("node-a"), .generatedAt = fixtureNow, .days = 7};

    QJsonObject full = AppSnapshot{.timestamp = fixtureNow}.toJson();
    full.insert(u"servers", records(given.value(u"servers"), defaults(serverDefaults), server));
    full.insert(u"processes", records(given.value(u"processes"), defaults(process), same));
    full.insert(u"usageSummaries", records(given.value(u"usageSummaries"), defaults(usageDefaults), usage));
    full.insert(u"alerts",
                records(given.value(u"alerts"), defaults(alert), [](QJsonObject o) { return withID(o, "title"); }));
    full.insert(u"labEvents", records(given.value(u"labEvents"), defaults(event), same));
    full.insert(u"runs", records(given.value(u"runs"), defaults(run), [](QJsonObject o) { return withID(o, "name"); }));
    full.insert(u"labEventStores", records(given.value(u"labEventStores"), QJsonObject(), same));
    if (given.contains(u"timestamp"))
        full.insert(u"timestamp", given.value(u"timestamp"));

    const std::optional<AppSnapshot> snapshot = AppSnapshot::fromJson(full);
    EXPECT_TRUE(snapshot) << json;
    if (snapshot) {
        // A record the decoder dropped would make the case test something else.
        EXPECT_EQ(snapshot->servers.size(), full.value(u"servers").toArray().size()) << json;
        EXPECT_EQ(snapshot->processes.size(), full.value(u"processes").toArray().size()) << json;
        EXPECT_EQ(snapshot->usageSummaries.size(), full.value(u"usageSummaries").toArray().size()) << json;
        EXPECT_EQ(snapshot->alerts.size(), full.value(u"alerts").toArray().size()) << json;
        EXPECT_EQ(snapshot->labEvents.size(), full.value(u"labEvents").toArray().size()) << json;
        EXPECT_EQ(snapshot->runs.size(), full.value(u"runs").toArray().size()) << json;
    }
    return snapshot.value_or(AppSnapshot{});
}

} // namespace kestrov::test
