#include "QtPrinting.h"
#include "support/RecordRules.h"

#include "labstatus/QuarnStatus.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject document()
{
    return loadFixture(QStringLiteral("labstatus/quarn-status.json"));
}

QJsonObject withKey(QJsonObject object, const char* key, const QJsonValue& value)
{
    if (value.isUndefined())
        object.remove(QLatin1StringView(key));
    else
        object.insert(QLatin1StringView(key), value);
    return object;
}

std::optional<QuarnStatus> decoded(const QJsonObject& object)
{
    const auto status = QuarnStatus::decode(QJsonDocument(object).toJson());
    return status ? std::optional<QuarnStatus>(*status) : std::nullopt;
}

std::vector<RecordCase> statusRecords()
{
    const QJsonObject root = document();
    return {
        {"QuarnStatus",
         recordCodec<QuarnStatus>(),
         root,
         {required("schema_version", 2.5), required("host"), required("ts", QStringLiteral("1772368200")),
          required("agent_uptime_s"), required("gpus"), required("vllm"), required("services"), required("tier"),
          required("tier_reason"), optional("inference_recent"), required("errors"), optional("models", 3),
          optional("training", QJsonArray())}},
        {"GPU",
         recordCodec<QuarnStatus::GPU>(),
         objectAt(root, QStringLiteral("gpus/0")),
         {required("idx"), required("name"), required("util_pct", 40.5), required("mem_used_mib"),
          required("mem_total_mib"), required("temp_c"), required("power_w")}},
        {"VLLM",
         recordCodec<QuarnStatus::VLLM>(),
         objectAt(root, QStringLiteral("vllm")),
         {required("running", 1), optional("model"), required("port"), optional("pid"), optional("uptime_s"),
          optional("configured_model")}},
        {"InferenceRecent",
         recordCodec<QuarnStatus::InferenceRecent>(),
         objectAt(root, QStringLiteral("inference_recent")),
         {required("requests_running"), required("requests_waiting"), required("tokens_per_sec")}},
        {"Models",
         recordCodec<QuarnStatus::Models>(),
         objectAt(root, QStringLiteral("models")),
         {lenientOptional("selected_profile"), lenient("available", QJsonArray())}},
        {"ModelsAvailable",
         recordCodec<QuarnStatus::Models::Available>(),
         objectAt(root, QStringLiteral("models/available/0")),
         {required("profile"), required("label"), required("model"), required("precision"), required("gpus"),
          required("downloaded", QStringLiteral("yes"))}},
        {"Training",
         recordCodec<QuarnStatus::Training>(),
         objectAt(root, QStringLiteral("training")),
         {lenientOptional("source"), lenient("available", false), lenient("running", false),
          lenient("jobs", QJsonArray())}},
        {"TrainingJob",
         recordCodec<QuarnStatus::Training::Job>(),
         objectAt(root, QStringLiteral("training/jobs/0")),
         {optional("pid"), optional("cmdline"), optional("owner"), optional("started_at")}},
        {"DiscoveredService",
         recordCodec<DiscoveredService>(),
         objectAt(root, QStringLiteral("services/0")),
         {required("port", QStringLiteral("8000")), required("proc"), optional("pid"), optional("kind"),
          optional("command"), optional("user"), optional("probe")}},
    };
}

INSTANTIATE_TEST_SUITE_P(QuarnStatusRecords, RecordSamples, ::testing::ValuesIn(statusRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(QuarnStatusRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(statusRecords())),
                         fieldCaseName);

TEST(QuarnStatus, DecodesTheWholeDocument)
{
    const auto status = decoded(document());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->host, u"quarn");
    EXPECT_EQ(status->gpus.size(), 2);
    EXPECT_EQ(status->gpus[0].powerW, 312.5);
    EXPECT_EQ(status->vllm.model, u"moonshotai/Kimi-Dev-72B");
    EXPECT_EQ(status->services[1].id(), u"11434-ollama-900");
    EXPECT_EQ(status->models->available[0].precision, u"fp8");
    EXPECT_EQ(status->training->jobs[0].id(), 5120);
    EXPECT_EQ(status->inferenceRecent->tokensPerSec, 37.5);
}

TEST(QuarnStatus, FailsWithoutAJSONObject)
{
    EXPECT_EQ(QuarnStatus::decode("{\"host\":"), std::unexpected(QuarnStatusError::notJSON));
    EXPECT_EQ(QuarnStatus::decode("[]"), std::unexpected(QuarnStatusError::invalid));
    EXPECT_EQ(QuarnStatus::decode("{}"), std::unexpected(QuarnStatusError::invalid));
}

// One bad value deep inside a strict record fails the whole document.
TEST(QuarnStatus, ABadGPUOrServiceFailsTheDocument)
{
    QJsonArray gpus = document().value(QStringLiteral("gpus")).toArray();
    gpus.append(withKey(gpus[0].toObject(), "temp_c", QJsonValue::Null));
    EXPECT_FALSE(decoded(withKey(document(), "gpus", gpus)));

    QJsonArray services = document().value(QStringLiteral("services")).toArray();
    services.append(withKey(services[0].toObject(), "pid", QStringLiteral("4711")));
    EXPECT_FALSE(decoded(withKey(document(), "services", services)));
}

struct OptionalRecordCase {
    const char* name;
    const char* key;
    QJsonValue value;
    bool decodes;
};

class QuarnStatusOptionalRecords : public ::testing::TestWithParam<OptionalRecordCase> { };

TEST_P(QuarnStatusOptionalRecords, MayBeAbsentButNotMisshapen)
{
    const auto status = decoded(withKey(document(), GetParam().key, GetParam().value));
    EXPECT_EQ(status.has_value(), GetParam().decodes);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         QuarnStatusOptionalRecords,
                         ::testing::Values(OptionalRecordCase{"RecentNull", "inference_recent", QJsonValue::Null, true},
                                           OptionalRecordCase{"RecentEmpty", "inference_recent", QJsonObject(), false},
                                           OptionalRecordCase{"ModelsEmpty", "models", QJsonObject(), true},
                                           OptionalRecordCase{"ModelsArray", "models", QJsonArray(), false},
                                           OptionalRecordCase{"TrainingEmpty", "training", QJsonObject(), true},
                                           OptionalRecordCase{"TrainingText", "training", QStringLiteral("on"), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuarnStatus, WithoutTheOptionalRecordsNothingIsCapped)
{
    QJsonObject plain = document();
    for (const char* key : {"inference_recent", "models", "training"})
        plain.remove(QLatin1StringView(key));
    const auto status = decoded(plain);
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->inferenceRecent);
    EXPECT_FALSE(status->models);
    EXPECT_FALSE(status->training);
    EXPECT_FALSE(status->isAutoCappedByTraining());
}

// Inside "models" and "training" a bad value degrades to its fallback and the rest still reads.
TEST(QuarnStatus, ModelsAndTrainingDegradeValueByValue)
{
    QJsonObject models = document().value(QStringLiteral("models")).toObject();
    QJsonArray profiles = models.value(QStringLiteral("available")).toArray();
    profiles.append(withKey(profiles[0].toObject(), "precision", QJsonValue::Undefined));
    models.insert(QStringLiteral("available"), profiles);

    QJsonObject training = document().value(QStringLiteral("training")).toObject();
    QJsonArray jobs = training.value(QStringLiteral("jobs")).toArray();
    jobs.append(withKey(jobs[0].toObject(), "pid", QStringLiteral("5121")));
    training.insert(QStringLiteral("jobs"), jobs);
    training.insert(QStringLiteral("running"), QStringLiteral("yes"));

    const auto status = decoded(withKey(withKey(document(), "models", models), "training", training));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->models->selectedProfile, 3);
    EXPECT_TRUE(status->models->available.isEmpty());
    EXPECT_TRUE(status->training->jobs.isEmpty());
    EXPECT_TRUE(status->training->available);
    EXPECT_FALSE(status->training->running);
}

TEST(QuarnStatus, JobsWithoutAPidShareIdentityZero)
{
    const QuarnStatus::Training::Job a{std::nullopt, QStringLiteral("a"), {}, {}};
    const QuarnStatus::Training::Job b{std::nullopt, QStringLiteral("b"), {}, {}};
    EXPECT_EQ(a.id(), 0);
    EXPECT_EQ(b.id(), a.id());
}

TEST(QuarnStatus, MemoryPercentageIsNotClamped)
{
    QuarnStatus::GPU gpu;
    gpu.memUsedMib = 9000;
    gpu.memTotalMib = 8000;
    EXPECT_EQ(gpu.memPctUsed(), 112.5);
    gpu.memTotalMib = 0;
    EXPECT_EQ(gpu.memPctUsed(), 0.0);
}

TEST(QuarnStatus, IsStaleOnlyPastSixtySeconds)
{
    QuarnStatus status;
    status.ts = 1772368200;
    const QDateTime written = QDateTime::fromSecsSinceEpoch(status.ts, Qt::UTC);
    EXPECT_FALSE(status.isStale(written.addSecs(60)));
    EXPECT_TRUE(status.isStale(written.addMSecs(60500)));
    EXPECT_FALSE(status.isStale(written.addSecs(-3600)));
}

TEST(QuarnStatus, BusyMeansTokensOrRunningRequests)
{
    EXPECT_TRUE((QuarnStatus::InferenceRecent{0, 0, 0.1}).isWorking());
    EXPECT_TRUE((QuarnStatus::InferenceRecent{1, 0, 0.0}).isWorking());
    EXPECT_FALSE((QuarnStatus::InferenceRecent{0, 5, 0.0}).isWorking());
}

struct CapCase {
    qint64 tier;
    bool trainingRunning;
    std::optional<qint64> selectedProfile;
    bool modelsPresent;
    bool capped;
};

class QuarnStatusAutoCap : public ::testing::TestWithParam<CapCase> { };

TEST_P(QuarnStatusAutoCap, NeedsRunningTrainingNoProfileAndALowTier)
{
    const CapCase& c = GetParam();
    QuarnStatus status;
    status.tier = c.tier;
    status.training = QuarnStatus::Training{std::nullopt, true, c.trainingRunning, {}};
    if (c.modelsPresent)
        status.models = QuarnStatus::Models{c.selectedProfile, {}};
    EXPECT_EQ(status.isAutoCappedByTraining(), c.capped);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         QuarnStatusAutoCap,
                         ::testing::Values(CapCase{2, true, std::nullopt, false, true},
                                           CapCase{1, true, std::nullopt, true, true},
                                           CapCase{3, true, std::nullopt, true, true},
                                           CapCase{4, true, std::nullopt, false, false},
                                           CapCase{0, true, std::nullopt, false, false},
                                           CapCase{2, true, 3, true, false},
                                           CapCase{2, false, std::nullopt, false, false}));

} // namespace
