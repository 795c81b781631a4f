// The application's lab-event catalogue: kinds, severities, context values and their JSON.
#include "QtPrinting.h"

#include "events/EmailTemplates.h"
#include "events/LabDanthEvent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

using Value = LabDanthEventValue;

QJsonValue parsed(const char* jsonText)
{
    return QJsonDocument::fromJson(QByteArray("[") + jsonText + "]").array().at(0);
}

LabDanthEvent fullEvent()
{
    return LabDanthEvent{
        QUuid(u"6f1c2b9a-3d4e-4f50-9a1b-2c3d4e5f6a7b"_s),
        LabDanthEventKind::anomalyVRAMCritical,
        u"gpu-01"_s,
        QUuid(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s),
        u"alice · llama-ft"_s,
        u"alice"_s,
        QDateTime(QDate(2026, 3, 1), QTime(12, 0, 5), Qt::UTC),
        LabDanthSeverity::critical,
        u"VRAM critical"_s,
        u"77 / 80 GB (96%)"_s,
        {{u"usedGB"_s, Value::fromDouble(77.5)},
         {u"gpus"_s, Value::fromInt(4)},
         {u"tags"_s, Value::fromArray({Value::fromString(u"a"_s), Value::fromObject({{u"k"_s, Value::null()}})})},
         {u"resolved"_s, Value::fromBool(false)}},
    };
}

} // namespace

TEST(LabDanthEventKind, RawValuesLabelsAndAnomaliesInDeclarationOrder)
{
    struct Row {
        LabDanthEventKind kind;
        const char* raw;
        const char* label;
        bool anomaly;
    };
    const Row rows[] = {
        {LabDanthEventKind::runStart, "runStart", "Started", false},
        {LabDanthEventKind::runCompleted, "runCompleted", "Completed", false},
        {LabDanthEventKind::runFailed, "runFailed", "FAILED", false},
        {LabDanthEventKind::runEnded, "runEnded", "Ended", false},
        {LabDanthEventKind::anomalyOOM, "anomalyOOM", "OOM", true},
        {LabDanthEventKind::anomalyNaN, "anomalyNaN", "NaN", true},
        {LabDanthEventKind::anomalyStall, "anomalyStall", "Stall", true},
        {LabDanthEventKind::anomalyNCCLHang, "anomalyNCCLHang", "NCCL hang", true},
        {LabDanthEventKind::anomalyLossDivergence, "anomalyLossDivergence", "Loss divergence", true},
        {LabDanthEventKind::anomalyThroughputCollapse, "anomalyThroughputCollapse", "Throughput collapse", true},
        {LabDanthEventKind::anomalyVRAMCritical, "anomalyVRAMCritical", "VRAM critical", true},
        {LabDanthEventKind::anomalyProcessDisappeared, "anomalyProcessDisappeared", "Vanished", true},
        {LabDanthEventKind::snapshotMilestone, "snapshotMilestone", "Snapshot", false},
    };
    const QList<LabDanthEventKind> all = allCases<LabDanthEventKind>();
    ASSERT_EQ(all.size(), std::size(rows));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all[i], row.kind);
        EXPECT_EQ(rawValue(row.kind), QLatin1StringView(row.raw));
        EXPECT_EQ(title(row.kind), QLatin1StringView(row.label));
        EXPECT_EQ(isAnomaly(row.kind), row.anomaly);
        EXPECT_EQ(enumFromRawValue<LabDanthEventKind>(QString::fromLatin1(row.raw)), row.kind);
    }
}

TEST(LabDanthEventKind, OnlyTheExactCaseNameReads)
{
    for (const QString& text : {u"RunStart"_s, u""_s, u" runStart"_s, u"anomalyoom"_s})
        EXPECT_EQ(enumFromRawValue<LabDanthEventKind>(text), std::nullopt) << text.toStdString();
}

TEST(LabDanthSeverity, RawValuesAndMailColours)
{
    EXPECT_EQ(allCases<LabDanthSeverity>(),
              (QList{LabDanthSeverity::info, LabDanthSeverity::warning, LabDanthSeverity::critical}));
    EXPECT_EQ(hex(LabDanthSeverity::info), u"#0969da");
    EXPECT_EQ(hex(LabDanthSeverity::warning), u"#bf8700");
    EXPECT_EQ(hex(LabDanthSeverity::critical), u"#cf222e");
    EXPECT_EQ(enumFromRawValue<LabDanthSeverity>(u"Critical"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<LabDanthSeverity>(u"warning"), LabDanthSeverity::warning);
}

TEST(LabDanthEventValue, ReadsTheFirstFittingCase)
{
    struct Row {
        const char* json;
        Value expected;
    };
    const Row rows[] = {
        {"true", Value::fromBool(true)},
        {"1", Value::fromInt(1)},
        {"1.0", Value::fromInt(1)}, // a whole number reads as an integer, however it is written
        {"-9007199254740993", Value::fromInt(-9007199254740993LL)}, // beyond a double's exact integers
        {"1.5", Value::fromDouble(1.5)},
        {"1e300", Value::fromDouble(1e300)},
        {"\"1\"", Value::fromString(u"1"_s)},
        {"null", Value::null()},
        {"[1, \"x\", {\"a\": [false]}]",
         Value::fromArray({Value::fromInt(1), Value::fromString(u"x"_s),
                           Value::fromObject({{u"a"_s, Value::fromArray({Value::fromBool(false)})}})})},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Value::fromJson(parsed(row.json)), row.expected) << row.json;
    EXPECT_EQ(Value::fromJson(QJsonValue(QJsonValue::Undefined)), Value::null());
}

TEST(LabDanthEventValue, EqualityKeepsTheCaseAndComparesFloatsByValue)
{
    EXPECT_NE(Value::fromInt(3), Value::fromDouble(3.0));
    EXPECT_NE(Value::fromString(u"3"_s), Value::fromInt(3));
    const Value nan = Value::fromDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(nan, nan);
    EXPECT_EQ(Value::fromDouble(-0.0), Value::fromDouble(0.0));
    EXPECT_EQ(qHash(Value::fromDouble(-0.0)), qHash(Value::fromDouble(0.0)));
    EXPECT_NE(qHash(Value::fromInt(3)), qHash(Value::fromDouble(3.0)));
    EXPECT_NE(qHash(Value::fromArray({Value::fromInt(1), Value::fromInt(2)})),
              qHash(Value::fromArray({Value::fromInt(2), Value::fromInt(1)})));
}

TEST(LabDanthEventValue, WritesScalarsAsTheyAreAndNullAsJsonNull)
{
    const Value tree = Value::fromObject({
        {u"s"_s, Value::fromString(u"text"_s)},
        {u"d"_s, Value::fromDouble(2.5)},
        {u"i"_s, Value::fromInt(std::numeric_limits<qint64>::max())},
        {u"b"_s, Value::fromBool(true)},
        {u"a"_s, Value::fromArray({Value::null()})},
        {u"n"_s, Value::null()},
    });
    const QJsonValue expected
        = parsed(R"({"s": "text", "d": 2.5, "i": 9223372036854775807, "b": true, "a": [null], "n": null})");
    EXPECT_EQ(tree.toJson(), expected);
    EXPECT_EQ(Value::fromJson(tree.toJson()), tree);
    // The plain tree a JSON writer takes writes the same document, null included.
    EXPECT_EQ(QJsonValue::fromVariant(tree.foundationValue()), expected);
    EXPECT_EQ(Value::null().foundationValue().typeId(), QMetaType::Nullptr);
}

TEST(LabDanthEvent, RoundTripsWithEveryField)
{
    const LabDanthEvent event = fullEvent();
    const QJsonObject json = event.toJson();
    EXPECT_EQ(json.value(u"id"_s), u"6F1C2B9A-3D4E-4F50-9A1B-2C3D4E5F6A7B"_s);
    EXPECT_EQ(json.value(u"kind"_s), u"anomalyVRAMCritical"_s);
    EXPECT_EQ(json.value(u"severity"_s), u"critical"_s);
    EXPECT_EQ(json.value(u"context"_s)[u"gpus"_s], QJsonValue(4));
    EXPECT_EQ(LabDanthEvent::fromJson(json), event);
    EXPECT_EQ(qHash(*LabDanthEvent::fromJson(json)), qHash(event));
}

TEST(LabDanthEvent, LeavesOutAbsentRunFieldsAndReadsThemBackAbsent)
{
    LabDanthEvent event = fullEvent();
    event.runID.reset();
    event.runName.reset();
    event.owner.reset();
    const QJsonObject json = event.toJson();
    EXPECT_EQ(json.size(), 8);
    EXPECT_FALSE(json.contains(u"runID"_s));
    EXPECT_EQ(LabDanthEvent::fromJson(json), event);
}

TEST(LabDanthEvent, DecodingFailsOnAnyBrokenRequiredPart)
{
    const QJsonObject good = fullEvent().toJson();
    struct Row {
        const char* what;
        const char* key;
        QJsonValue value; // undefined: the key is removed
    };
    const Row rows[] = {
        {"missing id", "id", QJsonValue::Undefined},
        {"missing kind", "kind", QJsonValue::Undefined},
        {"missing serverName", "serverName", QJsonValue::Undefined},
        {"missing timestamp", "timestamp", QJsonValue::Undefined},
        {"missing severity", "severity", QJsonValue::Undefined},
        {"missing title", "title", QJsonValue::Undefined},
        {"missing summary", "summary", QJsonValue::Undefined},
        {"missing context", "context", QJsonValue::Undefined},
        {"unknown kind", "kind", u"RunStart"_s},
        {"unknown severity", "severity", u"fatal"_s},
        {"malformed id", "id", u"not-a-uuid"_s},
        {"malformed runID", "runID", u"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"_s},
        {"number as title", "title", 5},
        {"array as context", "context", QJsonArray{1}},
        {"number as timestamp", "timestamp", 1772366405},
    };
    for (const Row& row : rows) {
        QJsonObject broken = good;
        if (row.value.isUndefined())
            broken.remove(QLatin1StringView(row.key));
        else
            broken.insert(QLatin1StringView(row.key), row.value);
        EXPECT_EQ(LabDanthEvent::fromJson(broken), std::nullopt) << row.what;
    }
}

TEST(EmailTemplates, EveryKindHasItsSubjectAndSections)
{
    // L T V R S H G F W, as the mail renderer reads them.
    struct Row {
        LabDanthEventKind kind;
        const char* subject;
        const char* flags;
    };
    const Row rows[] = {
        {LabDanthEventKind::runStart, "[ORIV Danth] Started · ", "-y-yyy--y"},
        {LabDanthEventKind::runCompleted, "[ORIV Danth] Completed · ", "yy---y-y-"},
        {LabDanthEventKind::runFailed, "[ORIV Danth] FAILED · ", "y-y-yyyy-"},
        {LabDanthEventKind::runEnded, "[ORIV Danth] Ended · ", "yy---y-y-"},
        {LabDanthEventKind::anomalyOOM, "[ORIV Danth] OOM · ", "--y-yyy--"},
        {LabDanthEventKind::anomalyNaN, "[ORIV Danth] NaN · ", "y----y---"},
        {LabDanthEventKind::anomalyStall, "[ORIV Danth] Stall · ", "-y--y----"},
        {LabDanthEventKind::anomalyNCCLHang, "[ORIV Danth] NCCL hang · ", "----yy---"},
        {LabDanthEventKind::anomalyLossDivergence, "[ORIV Danth] Loss divergence · ", "y----y---"},
        {LabDanthEventKind::anomalyThroughputCollapse, "[ORIV Danth] Throughput collapse · ", "-y--y----"},
        {LabDanthEventKind::anomalyVRAMCritical, "[ORIV Danth] VRAM critical · ", "--y--y--y"},
        {LabDanthEventKind::anomalyProcessDisappeared, "[ORIV Danth] Vanished · ", "------yy-"},
        {LabDanthEventKind::snapshotMilestone, "[ORIV Danth] Snapshot · ", "-y-------"},
    };
    for (const Row& row : rows) {
        const EmailTemplate mail = EmailTemplates::templateFor(row.kind);
        SCOPED_TRACE(row.subject);
        EXPECT_EQ(mail.subjectPrefix, QString::fromUtf8(row.subject));
        const bool flags[]
            = {mail.showLossChart,   mail.showTFLOPSChart, mail.showVRAMChart,  mail.showRoofline,    mail.showStack,
               mail.showHyperparams, mail.showLogTail,     mail.showFinalStats, mail.showWatchingNote};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(flags[i], row.flags[i] == 'y') << "flag " << i;
        EXPECT_FALSE(mail.aiPromptHint.isEmpty());
    }
}

TEST(EmailTemplates, HintsKeepTheirTypographicCharacters)
{
    EXPECT_TRUE(
        EmailTemplates::templateFor(LabDanthEventKind::runStart).aiPromptHint.endsWith(u"‘what to watch for’."));
    EXPECT_TRUE(EmailTemplates::templateFor(LabDanthEventKind::anomalyStall).aiPromptHint.contains(u"≤5%"));
    EXPECT_TRUE(EmailTemplates::templateFor(LabDanthEventKind::anomalyLossDivergence).aiPromptHint.contains(u">5×"));
    EXPECT_TRUE(
        EmailTemplates::templateFor(LabDanthEventKind::runCompleted).aiPromptHint.contains(u"don’t overclaim — you"));
}
