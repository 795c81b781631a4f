// The ledger file's text: compact, keys in field order, dates in seconds since 2001, names escaped; and
// the strict reading that refuses a whole file for one missing or mistyped key and says where.
#include "fairshare/LedgerFile.h"

#include "QtPrinting.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;

namespace {

const QDateTime newYear2025 = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);

LedgerDocument oneUserDocument()
{
    return {.entries = {{.username = QStringLiteral("ada"),
                         .gpuHoursTotal = 0.5,
                         .gpuHours7d = 0.25,
                         .lastObservedAt = newYear2025,
                         .activeTicks = 3}},
            .buckets = {{.user = 0, .gpuHoursAccrued = 0.25, .timestamp = 757382400.5}},
            .bucketUsers = {QStringLiteral("ada")},
            .lastUpdated = newYear2025,
            .pollIntervalSeconds = 2.0};
}

TEST(LedgerFile, IsCompactWithFieldOrderAndDatesSince2001)
{
    const auto text = LedgerFile::encode(oneUserDocument());
    ASSERT_TRUE(text) << text.error().toStdString();
    EXPECT_EQ(*text,
              R"({"entries":[{"username":"ada","gpuHoursTotal":0.5,"gpuHours7d":0.25,"lastObservedAt":757382400,)"
              R"("activeTicks":3}],"buckets":[{"username":"ada","gpuHoursAccrued":0.25,"timestamp":757382400.5}],)"
              R"("lastUpdated":757382400,"pollIntervalSeconds":2})");
    EXPECT_EQ(LedgerFile::decode(*text), oneUserDocument());
}

TEST(LedgerFile, KeepsEveryNameAndNumberThroughARoundTrip)
{
    LedgerDocument document = oneUserDocument();
    const QString odd = QStringLiteral("a\"b\\c\nd\te\u00e9\U0001F600/");
    document.entries.append(
        {.username = odd, .gpuHoursTotal = 1.0 / 3, .gpuHours7d = 1e-300, .activeTicks = qint64(1) << 60});
    document.entries.last().lastObservedAt = newYear2025.addMSecs(-123456789);
    document.bucketUsers.append(odd);
    document.buckets.append({.user = 1, .gpuHoursAccrued = 0.0016666666666666668, .timestamp = -12.125});
    document.pollIntervalSeconds = 0.75;

    const auto text = LedgerFile::encode(document);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(R"("username":"a\"b\\c\u000ad\u0009e)"));
    EXPECT_EQ(QJsonDocument::fromJson(*text).object().value(u"entries").toArray().at(1)[u"username"].toString(), odd);
    EXPECT_EQ(LedgerFile::decode(*text), document);
}

TEST(LedgerFile, RefusesToWriteANumberJSONCannotHold)
{
    LedgerDocument document = oneUserDocument();
    document.buckets.append({.user = 0, .gpuHoursAccrued = std::numeric_limits<double>::infinity(), .timestamp = 1});
    const auto text = LedgerFile::encode(document);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), u"buckets[1].gpuHoursAccrued is not a finite number");
}

TEST(LedgerFile, RefusesTheWholeFileForOneMissingOrMistypedKey)
{
    const QJsonObject good = QJsonDocument::fromJson(*LedgerFile::encode(oneUserDocument())).object();
    const auto without = [&](const char* list, const char* key) {
        QJsonObject document = good;
        if (!list) {
            document.remove(QLatin1StringView(key));
            return document;
        }
        QJsonArray rows = document.value(QLatin1StringView(list)).toArray();
        QJsonObject first = rows.at(0).toObject();
        first.remove(QLatin1StringView(key));
        rows.replace(0, first);
        document.insert(QLatin1StringView(list), rows);
        return document;
    };
    const auto with = [&](const char* list, const char* key, const QJsonValue& value) {
        QJsonObject document = without(list, key);
        QJsonArray rows = document.value(QLatin1StringView(list)).toArray();
        QJsonObject first = rows.at(0).toObject();
        first.insert(QLatin1StringView(key), value);
        rows.replace(0, first);
        document.insert(QLatin1StringView(list), rows);
        return document;
    };
    const struct {
        QJsonObject document;
        const char* error;
    } cases[] = {
        {without(nullptr, "pollIntervalSeconds"), R"(the document has no "pollIntervalSeconds" of the right type)"},
        {without(nullptr, "lastUpdated"), R"(the document has no "lastUpdated" of the right type)"},
        {without(nullptr, "entries"), R"(the document has no "entries" list)"},
        {without(nullptr, "buckets"), R"(the document has no "buckets" list)"},
        {without("entries", "username"), R"(entries[0] has no "username" of the right type)"},
        {without("entries", "gpuHoursTotal"), R"(entries[0] has no "gpuHoursTotal" of the right type)"},
        {without("entries", "gpuHours7d"), R"(entries[0] has no "gpuHours7d" of the right type)"},
        {without("entries", "lastObservedAt"), R"(entries[0] has no "lastObservedAt" of the right type)"},
        {without("entries", "activeTicks"), R"(entries[0] has no "activeTicks" of the right type)"},
        {without("buckets", "username"), R"(buckets[0] has no "username" of the right type)"},
        {without("buckets", "gpuHoursAccrued"), R"(buckets[0] has no "gpuHoursAccrued" of the right type)"},
        {without("buckets", "timestamp"), R"(buckets[0] has no "timestamp" of the right type)"},
        {with("entries", "activeTicks", 1.5), R"(entries[0] has no "activeTicks" of the right type)"},
        {with("entries", "activeTicks", QStringLiteral("3")), R"(entries[0] has no "activeTicks" of the right type)"},
        {with("entries", "lastObservedAt", QStringLiteral("2025-01-01T00:00:00Z")),
         R"(entries[0] has no "lastObservedAt" of the right type)"},
        {with("buckets", "username", QJsonValue::Null), R"(buckets[0] has no "username" of the right type)"},
        {with("buckets", "gpuHoursAccrued", true), R"(buckets[0] has no "gpuHoursAccrued" of the right type)"},
    };
    for (const auto& c : cases) {
        const auto decoded = LedgerFile::decode(QJsonDocument(c.document).toJson());
        ASSERT_FALSE(decoded) << c.error;
        EXPECT_EQ(decoded.error(), QString::fromUtf8(c.error));
    }

    EXPECT_TRUE(
        LedgerFile::decode(QJsonDocument(with("buckets", "note", QStringLiteral("extra keys are ignored"))).toJson()));
    EXPECT_FALSE(LedgerFile::decode("[]"));
    EXPECT_TRUE(LedgerFile::decode("{\"entries\": [").error().startsWith(u"not JSON: "));
}

TEST(LedgerFile, ReadsNothingFromAMissingFileAndNamesAnUnreadableOne)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("fairshare-ledger.json"));
    const auto missing = LedgerFile::read(path);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->has_value());

    ASSERT_TRUE(test::writeFile(path, "{}"));
    const auto damaged = LedgerFile::read(path);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error(), path + QStringLiteral(R"(: the document has no "lastUpdated" of the right type)"));

    const auto folder = LedgerFile::read(root.path());
    ASSERT_FALSE(folder);
    EXPECT_TRUE(folder.error().startsWith(root.path())) << folder.error().toStdString();
}

} // namespace
