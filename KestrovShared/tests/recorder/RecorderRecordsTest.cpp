#include "support/RecordRules.h"

#include "recorder/RecorderHealth.h"
#include "recorder/RecorderLogPoint.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject cachedPoint()
{
    return objectAt(loadFixture(QStringLiteral("records/snapshot-records.json")),
                    QStringLiteral("runs/0/recorderPoints/0"));
}

QJsonObject recorderHealth()
{
    return objectAt(loadFixture(QStringLiteral("records/agent-export.json")), QStringLiteral("trainingRecorder"));
}

// A time that is neither a number nor ISO-8601 text.
const QJsonValue notATime = true;

std::vector<RecordCase> recorderRecords()
{
    return {
        {"StackFrame",
         recordCodec<StackFrame>(),
         objectAt(cachedPoint(), QStringLiteral("py_spy/0")),
         {required("thread"), required("frames")}},
        {"DCGMSample",
         recordCodec<DCGMSample>(),
         objectAt(cachedPoint(), QStringLiteral("dcgm")),
         {required("fp32_active"), required("tensor_active"), required("dram_active"), optional("tflops_achieved"),
          required("tflops_peak"), optional("reason")}},
        {"RecorderLogPoint",
         recordCodec<RecorderLogPoint>(),
         cachedPoint(),
         {required("t", notATime), defaulted("phase", QStringLiteral("snapshot")), optional("gpu_util"),
          optional("vram_mb"), optional("power_w"), optional("dcgm"), optional("py_spy"), optional("text"),
          optional("cmdline")}},
        {"RecorderActiveEntry",
         recordCodec<RecorderActiveEntry>(),
         objectAt(recorderHealth(), QStringLiteral("activeRecorders/0")),
         {required("pid"),
          required("owner"),
          required("logPath"),
          optional("adoptedFrom"),
          defaulted("cmdline", QString()),
          {"openedAt", Rule::defaulted, QStringLiteral("2026-03-01T12:30:00Z"), notATime}}},
        {"RecorderHealth",
         recordCodec<RecorderHealth>(),
         recorderHealth(),
         {defaulted("serverName", QString()), defaulted("logRoot", QString()), defaulted("activePids", QJsonArray()),
          defaulted("activeRecorders", QJsonArray()), defaulted("adoptedPaths", QJsonArray()),
          defaulted("diskUsageGB", 0), defaulted("capGB", 0), defaulted("alertThresholdGB", 0),
          defaulted("retentionDays", 14), defaulted("ptraceScope", 0), defaulted("pySpyAvailable", false),
          defaulted("dcgmAvailable", false), defaulted("nvidiaSmiAvailable", false),
          optional("lastAlertSentAt", notATime)}},
    };
}

INSTANTIATE_TEST_SUITE_P(RecorderRecords, RecordSamples, ::testing::ValuesIn(recorderRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(RecorderRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(recorderRecords())),
                         fieldCaseName);

// The recorder's own lines: what the line parser decodes with numbers-only dates.
const JsonContext recorderLines = fixedContext(JsonDateForm::secondsSince1970);
const JsonContext agentExport = fixedContext(JsonDateForm::iso8601);

struct TimeCase {
    const char* t; // JSON text of "t"
    std::optional<qint64> msecsInLines;
    std::optional<qint64> msecsInExport;
};

class RecorderTimes : public ::testing::TestWithParam<TimeCase> { };

TEST_P(RecorderTimes, AreNumbersFirstThenTheDocumentsDateForm)
{
    const QByteArray json = QByteArray(R"({"t":)") + GetParam().t + "}";
    const QJsonValue line = parseJson(json.constData());
    const auto expect = [](std::optional<qint64> msecs) -> std::optional<QDateTime> {
        if (!msecs)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    };
    const auto inLines = RecorderLogPoint::fromJson(line, recorderLines);
    const auto inExport = RecorderLogPoint::fromJson(line, agentExport);
    EXPECT_EQ(inLines ? std::optional(inLines->t) : std::nullopt, expect(GetParam().msecsInLines)) << json.constData();
    EXPECT_EQ(inExport ? std::optional(inExport->t) : std::nullopt, expect(GetParam().msecsInExport))
        << json.constData();
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RecorderTimes,
                         ::testing::Values(TimeCase{"90.5", 90'500, 90'500},
                                           TimeCase{"1772366400", 1'772'366'400'000, 1'772'366'400'000},
                                           TimeCase{"-1.25", -1'250, -1'250},
                                           TimeCase{R"("2026-03-01T12:00:00Z")", std::nullopt, 1'772'366'400'000},
                                           TimeCase{R"("1772366400")", std::nullopt, std::nullopt},
                                           TimeCase{"null", std::nullopt, std::nullopt},
                                           TimeCase{"1e300", std::nullopt, std::nullopt}));

TEST(RecorderLogPoint, RecorderLineDecodes)
{
    const auto point = RecorderLogPoint::fromJson(
        parseJson(R"json({"t":1772366400.25,"phase":"forward","gpu_util":97,"vram_mb":61234,"power_w":352.4,
                      "dcgm":{"fp32_active":0.1,"tensor_active":0.6,"dram_active":0.4,"tflops_peak":312},
                      "py_spy":[{"thread":"MainThread","frames":["forward (model.py:10)"]}],
                      "pid":31337,"extra":"ignored"})json"),
        recorderLines);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->t, QDateTime::fromMSecsSinceEpoch(1'772'366'400'250, Qt::UTC));
    EXPECT_EQ(point->phase, u"forward");
    ASSERT_TRUE(point->dcgm);
    EXPECT_EQ(point->dcgm->tflopsAchieved, std::nullopt);
    EXPECT_EQ(point->dcgm->reason, std::nullopt);
    ASSERT_TRUE(point->pySpy);
    EXPECT_EQ(point->pySpy->at(0).thread, u"MainThread");
    EXPECT_EQ(point->text, std::nullopt);
}

TEST(RecorderLogPoint, PhaseDefaultsOnlyWhenMissing)
{
    EXPECT_EQ(RecorderLogPoint::fromJson(parseJson(R"({"t":1})"), recorderLines)->phase, u"snapshot");
    EXPECT_EQ(RecorderLogPoint::fromJson(parseJson(R"({"t":1,"phase":null})"), recorderLines)->phase, u"snapshot");
    EXPECT_EQ(RecorderLogPoint::fromJson(parseJson(R"({"t":1,"phase":""})"), recorderLines)->phase, u"");
}

TEST(RecorderLogPoint, BrokenNestedSamplesFailThePoint)
{
    for (const char* json : {R"({"t":1,"dcgm":{"fp32_active":0.1,"tensor_active":0.6,"dram_active":0.4}})",
                             R"({"t":1,"py_spy":[{"thread":"a","frames":[]},{"thread":"b"}]})",
                             R"({"t":1,"py_spy":{"thread":"a","frames":[]}})"})
        EXPECT_FALSE(RecorderLogPoint::fromJson(parseJson(json), recorderLines)) << json;
}

TEST(RecorderLogPoint, StacksArePartOfEquality)
{
    const auto a = RecorderLogPoint::fromJson(cachedPoint(), agentExport);
    ASSERT_TRUE(a);
    RecorderLogPoint b = *a;
    (*b.pySpy)[0].frames[1] += QStringLiteral(" ");
    EXPECT_NE(*a, b);
}

TEST(RecorderHealth, EmptyObjectReadsAsEveryDefault)
{
    const auto health = RecorderHealth::fromJson(QJsonObject(), agentExport);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->retentionDays, 14);
    EXPECT_EQ(health->ptraceScope, 0);
    EXPECT_FALSE(health->pySpyAvailable || health->dcgmAvailable || health->nvidiaSmiAvailable);
    EXPECT_TRUE(health->activePids.isEmpty() && health->activeRecorders.isEmpty() && health->adoptedPaths.isEmpty());
    EXPECT_EQ(health->lastAlertSentAt, std::nullopt);
}

TEST(RecorderHealth, ActiveEntriesDefaultToTheMomentOfDecoding)
{
    QJsonObject object = recorderHealth();
    QJsonObject entry = objectAt(object, QStringLiteral("activeRecorders/0"));
    entry.remove(QStringLiteral("openedAt"));
    entry.remove(QStringLiteral("cmdline"));
    object.insert(QStringLiteral("activeRecorders"), QJsonArray{entry});
    object.insert(QStringLiteral("lastAlertSentAt"), 1772366400);

    const QDateTime decodedAt(QDate(2026, 3, 2), QTime(7, 0, 0), Qt::UTC);
    const auto health = RecorderHealth::fromJson(object, JsonContext{JsonDateForm::iso8601, [&] { return decodedAt; }});
    ASSERT_TRUE(health);
    EXPECT_EQ(health->activeRecorders[0].openedAt, decodedAt);
    EXPECT_EQ(health->activeRecorders[0].cmdline, u"");
    EXPECT_EQ(health->lastAlertSentAt, QDateTime::fromSecsSinceEpoch(1772366400, Qt::UTC));

    // An entry without a pid fails, and with it the whole record.
    entry.remove(QStringLiteral("pid"));
    object.insert(QStringLiteral("activeRecorders"), QJsonArray{entry});
    EXPECT_FALSE(RecorderHealth::fromJson(object, agentExport));
}

} // namespace
