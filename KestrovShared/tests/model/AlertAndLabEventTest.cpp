#include "support/RecordRules.h"

#include "model/KestrovAlert.h"
#include "model/LabEvent.h"
#include "model/LabEventStoreSummary.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject agentExport()
{
    return loadFixture(QStringLiteral("records/agent-export.json"));
}

std::vector<RecordCase> eventRecords()
{
    const QJsonArray templates{QStringLiteral("concise"), QStringLiteral("operations"), QStringLiteral("detailed")};
    return {
        {"KestrovAlert",
         recordCodec<KestrovAlert>(),
         objectAt(loadFixture(QStringLiteral("records/snapshot-records.json")), QStringLiteral("alerts/0")),
         {required("id", QStringLiteral("9A8B7C6D5E4F5A3B8C2D1E0F9A8B7C6D")),
          required("severity", QStringLiteral("error")), required("title"), required("message"), optional("serverName"),
          optional("runName"), required("timestamp", QStringLiteral("2026-03-01 11:58:00")), optional("gpuIndex"),
          tolerantList("processes")}},
        {"LabEvent",
         recordCodec<LabEvent>(),
         objectAt(agentExport(), QStringLiteral("labEvents/0")),
         {required("id"), required("timestamp"), required("severity", QStringLiteral("Critical")), required("category"),
          required("title"), required("message"), required("serverName"), optional("username"),
          optional("processPID", QStringLiteral("31337")), optional("command")}},
        {"LabEventStoreSummary",
         recordCodec<LabEventStoreSummary>(),
         agentExport().value(QStringLiteral("labEventStore")).toObject(),
         {defaulted("serverName", QString()),
          defaulted("enabled", false),
          defaulted("path", QString()),
          optional("selectedDay"),
          defaulted("selectedDayEventCount", 0),
          defaulted("exportLimit", 5),
          {"sizeBytes", Rule::defaulted, 0, 1.5},
          {"estimatedYearBytes", Rule::defaulted, 0, QStringLiteral("2048")},
          defaulted("eventCount", 0),
          optional("observedDays"),
          {"alertThresholdBytes", Rule::defaulted, qint64(53687091200), true},
          defaulted("alertRecipient", QString()),
          defaulted("emailTemplate", QStringLiteral("operations")),
          defaulted("availableEmailTemplates", templates),
          optional("lastEmailAt"),
          optional("lastEmailError"),
          optional("lastTestEmailAt"),
          optional("lastTestEmailError"),
          optional("smtpHost"),
          optional("smtpPort"),
          optional("smtpFrom"),
          optional("smtpStartTLS"),
          optional("error")}},
    };
}

INSTANTIATE_TEST_SUITE_P(EventRecords, RecordSamples, ::testing::ValuesIn(eventRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(EventRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(eventRecords())),
                         fieldCaseName);

TEST(LabEventStoreSummary, EmptyObjectReadsAsEveryDefault)
{
    const auto summary = LabEventStoreSummary::fromJson(QJsonObject());
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->enabled);
    EXPECT_EQ(summary->exportLimit, 5);
    EXPECT_EQ(summary->alertThresholdBytes, 53'687'091'200);
    EXPECT_EQ(summary->emailTemplate, u"operations");
    EXPECT_EQ(summary->availableEmailTemplates,
              (QList<QString>{QStringLiteral("concise"), QStringLiteral("operations"), QStringLiteral("detailed")}));
    EXPECT_EQ(summary->sizeBytes, 0);
    EXPECT_EQ(summary->id(), u"-");

    // Written back: every non-optional key with its default, no optional key.
    const QJsonObject written = summary->toJson();
    EXPECT_EQ(written.keys(),
              (QStringList{"alertRecipient", "alertThresholdBytes", "availableEmailTemplates", "emailTemplate",
                           "enabled", "estimatedYearBytes", "eventCount", "exportLimit", "path",
                           "selectedDayEventCount", "serverName", "sizeBytes"}));
    EXPECT_EQ(written.value(QStringLiteral("alertThresholdBytes")).toInteger(), 53'687'091'200);
}

struct ByteCount {
    const char* json;
    std::optional<qint64> reads; // none: the summary fails
};

class LabEventStoreByteCounts : public ::testing::TestWithParam<ByteCount> { };

TEST_P(LabEventStoreByteCounts, AreWholeSixtyFourBitNumbers)
{
    const QJsonValue value = parseJson((std::string("[") + GetParam().json + "]").c_str()).toArray().at(0);
    for (const char* key : {"sizeBytes", "estimatedYearBytes", "alertThresholdBytes"}) {
        QJsonObject object = agentExport().value(QStringLiteral("labEventStore")).toObject();
        object.insert(QLatin1StringView(key), value);
        const auto summary = LabEventStoreSummary::fromJson(object);
        if (!GetParam().reads) {
            EXPECT_FALSE(summary) << key << " = " << GetParam().json;
            continue;
        }
        ASSERT_TRUE(summary) << key << " = " << GetParam().json;
        EXPECT_EQ(summary->toJson().value(QLatin1StringView(key)).toInteger(), *GetParam().reads) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         LabEventStoreByteCounts,
                         ::testing::Values(ByteCount{"2048", 2048},
                                           ByteCount{"2048.0", 2048},
                                           ByteCount{"5368709120", 5'368'709'120},
                                           ByteCount{"9223372036854775807", std::numeric_limits<qint64>::max()},
                                           ByteCount{"9223372036854775808", std::nullopt},
                                           ByteCount{"1.5", std::nullopt},
                                           ByteCount{"\"2048\"", std::nullopt},
                                           ByteCount{"true", std::nullopt},
                                           ByteCount{"[2048]", std::nullopt}));

TEST(LabEventStoreSummary, ExplicitValuesWinOverDefaults)
{
    const auto summary = LabEventStoreSummary::fromJson(
        parseJson(R"({"exportLimit":0,"availableEmailTemplates":[],"sizeBytes":null,"exportLimitX":9})"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->exportLimit, 0);
    EXPECT_TRUE(summary->availableEmailTemplates.isEmpty());
    EXPECT_EQ(summary->toJson().value(QStringLiteral("availableEmailTemplates")), QJsonArray());
    EXPECT_EQ(summary->sizeBytes, 0);
}

TEST(LabEvents, WithServerNameChangesOnlyTheName)
{
    const auto store = LabEventStoreSummary::fromJson(agentExport().value(QStringLiteral("labEventStore")));
    ASSERT_TRUE(store);
    const LabEventStoreSummary renamed = store->withServerName(QStringLiteral("atlas-prod"));
    EXPECT_EQ(renamed.id(), u"atlas-prod-/scratch/kestrov/events.db");
    EXPECT_EQ(renamed.withServerName(store->serverName), *store);

    const auto event = LabEvent::fromJson(valueAt(agentExport(), QStringLiteral("labEvents/0")));
    ASSERT_TRUE(event);
    const LabEvent renamedEvent = event->withServerName(QStringLiteral("atlas-prod"));
    EXPECT_EQ(renamedEvent.serverName, u"atlas-prod");
    EXPECT_EQ(renamedEvent.withServerName(event->serverName), *event);
}

} // namespace
