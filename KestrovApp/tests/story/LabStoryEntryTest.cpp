// A lab story chapter as one line of JSON: the key forms it writes and the lines it refuses.
#include "story/LabStoryEntry.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

LabStoryEntry chapter()
{
    LabStoryEntry entry;
    entry.id = QUuid(QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}"));
    entry.serverName = QStringLiteral("gpu-1");
    entry.kind = LabDanthEventKind::snapshotMilestone;
    entry.timestamp = QDateTime(QDate(2025, 3, 4), QTime(10, 15, 30), Qt::UTC);
    entry.title = QStringLiteral("Lab snapshot · 25 MB · gpu-1");
    entry.narrative = QStringLiteral("First paragraph.\n\nSecond paragraph.");
    entry.bytesCoveredMB = 25.4;
    entry.runIDs = {QUuid(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000beef}"))};
    entry.aiSource = QStringLiteral("claude-or-gemini");
    return entry;
}

TEST(LabStoryEntry, WritesItsKeysInTheChapterFileForm)
{
    const QJsonObject object = chapter().toJson();
    EXPECT_EQ(object.value(QLatin1StringView("id")).toString(), u"3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    EXPECT_EQ(object.value(QLatin1StringView("kind")).toString(), u"snapshotMilestone");
    EXPECT_EQ(object.value(QLatin1StringView("timestamp")).toString(), u"2025-03-04T10:15:30Z");
    EXPECT_EQ(object.value(QLatin1StringView("runIDs")).toArray().first().toString(),
              u"0A1B2C3D-0000-4000-8000-00000000BEEF");
    EXPECT_EQ(object.value(QLatin1StringView("bytesCoveredMB")).toDouble(), 25.4);
    EXPECT_FALSE(object.contains(QLatin1StringView("chartPNGBase64")));
    EXPECT_EQ(object.keys().size(), 9);
    EXPECT_EQ(LabStoryEntry::fromJson(object), chapter());
}

TEST(LabStoryEntry, ReadsOptionalKeysMissingOrNullAndIgnoresOthers)
{
    LabStoryEntry entry = chapter();
    entry.bytesCoveredMB.reset();
    entry.runIDs.clear();
    entry.chartPNGBase64 = QStringLiteral("iVBORw0KGgo=");
    EXPECT_EQ(LabStoryEntry::fromJson(entry.toJson()), entry);

    QJsonObject object = chapter().toJson();
    object.insert(QLatin1StringView("chartPNGBase64"), QJsonValue::Null);
    object.insert(QLatin1StringView("bytesCoveredMB"), QJsonValue::Null);
    object.insert(QLatin1StringView("mood"), QStringLiteral("sunny"));
    const auto read = LabStoryEntry::fromJson(object);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->chartPNGBase64, std::nullopt);
    EXPECT_EQ(read->bytesCoveredMB, std::nullopt);
    // An offset is still an internet date-time; it reads as the same instant.
    object.insert(QLatin1StringView("timestamp"), QStringLiteral("2025-03-04T11:15:30+01:00"));
    EXPECT_EQ(LabStoryEntry::fromJson(object)->timestamp, chapter().timestamp);
}

struct BadLineCase {
    const char* name;
    const char* key;
    QJsonValue value; // undefined: the key is removed
};

void PrintTo(const BadLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class LabStoryEntryBadLine : public ::testing::TestWithParam<BadLineCase> { };

TEST_P(LabStoryEntryBadLine, MakesTheWholeLineUnreadable)
{
    QJsonObject object = chapter().toJson();
    if (GetParam().value.isUndefined())
        object.remove(QLatin1StringView(GetParam().key));
    else
        object.insert(QLatin1StringView(GetParam().key), GetParam().value);
    EXPECT_EQ(LabStoryEntry::fromJson(object), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    LabStoryEntryBadLine,
    ::testing::Values(BadLineCase{"missingAiSource", "aiSource", QJsonValue::Undefined},
                      BadLineCase{"missingRunIDs", "runIDs", QJsonValue::Undefined},
                      BadLineCase{"nullTitle", "title", QJsonValue::Null},
                      BadLineCase{"unknownKind", "kind", QStringLiteral("milestone")},
                      BadLineCase{"kindInOtherCase", "kind", QStringLiteral("SnapshotMilestone")},
                      BadLineCase{"fractionalSeconds", "timestamp", QStringLiteral("2025-03-04T10:15:30.250Z")},
                      BadLineCase{"timestampWithoutZone", "timestamp", QStringLiteral("2025-03-04T10:15:30")},
                      BadLineCase{"timestampAsNumber", "timestamp", 1741083330},
                      BadLineCase{"idNotAUUID", "id", QStringLiteral("chapter-1")},
                      BadLineCase{"oneBadRunID", "runIDs", QJsonArray{QStringLiteral("nope")}},
                      BadLineCase{"bytesAsText", "bytesCoveredMB", QStringLiteral("25.4")}));

TEST(LabStoryEntry, EveryKindReadsByItsCaseName)
{
    for (const LabDanthEventKind kind : allCases<LabDanthEventKind>()) {
        LabStoryEntry entry = chapter();
        entry.kind = kind;
        EXPECT_EQ(LabStoryEntry::fromJson(entry.toJson()), entry) << rawValue(kind).toStdString();
    }
    EXPECT_EQ(allCases<LabDanthEventKind>().size(), 13);
    EXPECT_EQ(title(LabDanthEventKind::anomalyProcessDisappeared), u"Vanished");
    EXPECT_EQ(enumFromRawValue<LabDanthEventKind>(u"RunStart"), std::nullopt);
}

} // namespace
