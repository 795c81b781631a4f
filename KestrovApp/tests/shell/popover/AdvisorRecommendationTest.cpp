// The advisor's rules, their texts, their order and the cap of six.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"

#include "shell/popover/AdvisorInsightModel.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

QList<AdvisorRecommendation> advice(const QByteArray& json)
{
    return AdvisorInsightModel::make(snapshotFixture(json.constData())).recommendations;
}

QStringList ids(const QList<AdvisorRecommendation>& recommendations)
{
    QStringList found;
    for (const AdvisorRecommendation& r : recommendations)
        found << r.id;
    return found;
}

// Usage summaries with a recent command, one busy GPU and no alert: nothing to say but "steady".
const QByteArray calm = R"("usageSummaries": [{"students": [{"username": "ana", "recentCommands": ["ls"]}]}],
                           "servers": [{"name": "a", "gpus": [{"utilizationPercent": 35}]}])";

QByteArray with(const QByteArray& more)
{
    return "{" + calm + (more.isEmpty() ? "" : ", " + more) + "}";
}

QString alertKey(const char* title)
{
    return u"alert-"_s + StableID::uuid(QString::fromUtf8(title)).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST(AdvisorRecommendation, PriorityRawValuesAreExact)
{
    EXPECT_EQ(rawValue(AdvisorRecommendationPriority::high), u"High"_s);
    EXPECT_EQ(rawValue(AdvisorRecommendationPriority::medium), u"Review"_s);
    EXPECT_EQ(rawValue(AdvisorRecommendationPriority::info), u"Info"_s);
    EXPECT_EQ(enumFromRawValue<AdvisorRecommendationPriority>(u"Review"), AdvisorRecommendationPriority::medium);
    EXPECT_EQ(enumFromRawValue<AdvisorRecommendationPriority>(u"review"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<AdvisorRecommendationPriority>(u"medium"), std::nullopt);
}

TEST(AdvisorRecommendation, AnEmptySnapshotAsksForUsageSummaries)
{
    const AdvisorInsightModel model = AdvisorInsightModel::make(snapshotFixture("{}"));
    EXPECT_TRUE(model.users.isEmpty());
    EXPECT_EQ(
        model.recommendations,
        (QList<AdvisorRecommendation>{
            {u"agent-usage"_s, AdvisorRecommendationPriority::medium, u"Usage summaries are not reaching the app"_s,
             u"The AI-augmented view can aggregate live processes, but days/weeks analysis needs the telemetry "
             u"agent's usage endpoint."_s,
             u"Run ./kestrov-agent update and keep Agent API enabled in the server's settings."_s}}));
}

TEST(AdvisorRecommendation, ACalmLabIsSteady)
{
    EXPECT_EQ(
        advice(with("")),
        (QList<AdvisorRecommendation>{{u"steady"_s, AdvisorRecommendationPriority::info, u"No immediate intervention"_s,
                                       u"The servers' telemetry does not show warnings, heavy idle GPU memory, or "
                                       u"stalled-looking workloads."_s,
                                       u"Use the user activity summary for your next check-in."_s}}));
}

TEST(AdvisorRecommendation, OnlyTheFirstTwoVisibleAlertsAreConsidered)
{
    const QList<AdvisorRecommendation> made = advice(with(R"("alerts": [
        {"title": "Process table capped", "severity": "critical"},
        {"title": "fyi", "severity": "info"},
        {"title": "Run stalled", "message": "no step for 10 min", "severity": "critical", "runName": "llama-ft"},
        {"title": "third", "severity": "critical"}])"));
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0],
              (AdvisorRecommendation{alertKey("Run stalled"), AdvisorRecommendationPriority::high, u"Run stalled"_s,
                                     u"no step for 10 min"_s, u"Inspect llama-ft before the next user check-in."_s}));
    const QList<AdvisorRecommendation> warning = advice(with(R"("alerts": [{"title": "w", "severity": "warning"}])"));
    EXPECT_EQ(warning[0].priority, AdvisorRecommendationPriority::medium);
    EXPECT_EQ(warning[0].action, u"Review the affected server."_s);
}

TEST(AdvisorRecommendation, IdleGPUs)
{
    struct Case {
        const char* gpus;
        const char* runs;
        const char* title; // none when no note
        AdvisorRecommendationPriority priority;
    };
    const auto info = AdvisorRecommendationPriority::info;
    const auto medium = AdvisorRecommendationPriority::medium;
    for (const Case& c : {
             Case{R"([{"utilizationPercent": 11.9, "memoryUsedMB": 1023}])", "[]", "1 GPU looks idle", medium},
             Case{R"([{"utilizationPercent": 12.0}, {"memoryUsedMB": 1024}])", "[]", nullptr, medium},
             Case{R"([{}, {}])", R"([{"name": "r", "status": "running"}])", "2 GPUs look idle", info},
             Case{R"([{}, {}])", R"([{"name": "r", "status": "completed"}])", "2 GPUs look idle", medium},
         }) {
        const QByteArray json = R"({"usageSummaries": [{"students": [{"username": "u", "recentCommands": ["x"]}]}],
                                    "servers": [{"name": "a", "gpus": )"
            + QByteArray(c.gpus) + R"(}], "runs": )" + QByteArray(c.runs) + "}";
        const QList<AdvisorRecommendation> made = advice(json);
        const auto idle = std::ranges::find(made, u"idle-gpus"_s, &AdvisorRecommendation::id);
        ASSERT_EQ(idle != made.end(), c.title != nullptr) << c.gpus;
        if (c.title) {
            EXPECT_EQ(idle->title, QString::fromUtf8(c.title));
            EXPECT_EQ(idle->priority, c.priority) << c.gpus << c.runs;
            EXPECT_EQ(idle->action, u"Ask the group who needs a run window next."_s);
            // The user's servers, not one lab's.
            EXPECT_EQ(idle->detail,
                      u"There is visible capacity on the monitored servers that could be assigned to "
                      u"queued experiments or users waiting for access."_s);
        }
    }
}

TEST(AdvisorRecommendation, TrainingBelowGPUCapacity)
{
    struct Case {
        const char* servers;
        const char* kind;
        bool noted;
    };
    for (const Case& c : {
             Case{R"([{"name": "a", "gpus": [{"utilizationPercent": 35}]}])", "training", false},
             Case{R"([{"name": "a", "gpus": [{"utilizationPercent": 34.9, "memoryUsedMB": 2048}]}])", "training", true},
             Case{"[]", "notebook", true},
             Case{"[]", "scheduler", true},
             Case{"[]", "gpu", false},
         }) {
        const QByteArray json = R"({"usageSummaries": [{"students": []}], "servers": )" + QByteArray(c.servers)
            + R"(, "processes": [{"owner": "root", "kind": ")" + QByteArray(c.kind) + R"("}]})";
        EXPECT_EQ(ids(advice(json)).contains(u"low-gpu-training"_s), c.noted) << c.servers << c.kind;
    }
}

TEST(AdvisorRecommendation, PerUserNotes)
{
    struct Case {
        const char* student;
        const char* id; // none when no note
        const char* detail;
    };
    for (const Case& c : {
             Case{R"("gpuMemoryGB": 8.0)", nullptr, nullptr},
             Case{R"("gpuMemoryGB": 8.1)", "gpu-memory-u",
                  "8.1 GB of GPU memory is visible without a clear training classification."},
             Case{R"("gpuMemoryGB": 9, "trainingProcessCount": 1)", nullptr, nullptr},
             Case{R"("gpuMemoryGB": 9, "processCount": 20)", "gpu-memory-u",
                  "9.0 GB of GPU memory is visible without a clear training classification."},
             Case{R"("processCount": 12)", "many-processes-u", "12 processes are attributed to this user."},
             Case{R"("processCount": 11)", nullptr, nullptr},
         }) {
        const QByteArray json = R"({"usageSummaries": [{"students": [{"username": "u", "recentCommands": ["x"], )"
            + QByteArray(c.student) + R"(}]}], "servers": [{"name": "a", "gpus": [{"utilizationPercent": 50}]}]})";
        const QList<AdvisorRecommendation> made = advice(json);
        if (!c.id) {
            EXPECT_EQ(ids(made), QStringList{u"steady"_s}) << c.student;
            continue;
        }
        ASSERT_EQ(made.size(), 1) << c.student;
        EXPECT_EQ(made[0].id, QString::fromUtf8(c.id));
        EXPECT_EQ(made[0].detail, QString::fromUtf8(c.detail));
    }
}

TEST(AdvisorRecommendation, TheFifthUserGetsNoNote)
{
    const QList<AdvisorRecommendation> made = advice(R"({"usageSummaries": [{"students": [
        {"username": "a", "gpuMemoryGB": 5, "recentCommands": ["x"]}, {"username": "b", "gpuMemoryGB": 4},
        {"username": "c", "gpuMemoryGB": 3}, {"username": "d", "gpuMemoryGB": 2},
        {"username": "e", "processCount": 50}]}], "servers": [{"name": "s", "gpus": [{"utilizationPercent": 50}]}]})");
    EXPECT_EQ(ids(made), QStringList{u"steady"_s});
}

TEST(AdvisorRecommendation, ThinCommandHistoryLooksAtEveryUser)
{
    const QList<AdvisorRecommendation> thin
        = advice(R"({"usageSummaries": [{"students": [{"username": "a"}, {"username": "b"}]}],
                   "servers": [{"name": "s", "gpus": [{"utilizationPercent": 50}]}]})");
    EXPECT_EQ(ids(thin), QStringList{u"accounting"_s});
    EXPECT_EQ(thin[0].title, u"Command history is thin"_s);
    // One of six users has a recent command: no note, though only the first four are looked at otherwise.
    const QList<AdvisorRecommendation> fine = advice(R"({"usageSummaries": [{"students": [
        {"username": "a"}, {"username": "b"}, {"username": "c"}, {"username": "d"}, {"username": "e"},
        {"username": "f", "recentCommands": ["ls"]}]}], "servers": [{"name": "s", "gpus": [{"utilizationPercent": 50}]}]})");
    EXPECT_EQ(ids(fine), QStringList{u"steady"_s});
}

TEST(AdvisorRecommendation, RankedByPriorityThenTitleAndCappedAtSix)
{
    // Idle note of three GPUs (no active run) and the low-GPU note are both "Review": "3 GPUs..." sorts first.
    const QList<AdvisorRecommendation> two = advice(R"({"usageSummaries": [{"students": []}],
        "servers": [{"name": "s", "gpus": [{}, {}, {}]}], "processes": [{"owner": "root", "kind": "training"}]})");
    EXPECT_EQ(ids(two), (QStringList{u"idle-gpus"_s, u"low-gpu-training"_s}));

    // Two alerts, idle GPUs, low GPU use, four user notes, thin history: nine made, six kept.
    const QList<AdvisorRecommendation> nine = advice(R"({
        "alerts": [{"title": "w", "severity": "warning"}, {"title": "c", "severity": "critical"}],
        "servers": [{"name": "s", "gpus": [{}]}],
        "processes": [{"owner": "root", "kind": "training"}],
        "usageSummaries": [{"students": [
            {"username": "u1", "gpuMemoryGB": 12}, {"username": "u2", "gpuMemoryGB": 11},
            {"username": "u3", "processCount": 13}, {"username": "u4", "processCount": 14}]}]})");
    EXPECT_EQ(ids(nine),
              (QStringList{alertKey("c"), u"idle-gpus"_s, u"low-gpu-training"_s, u"gpu-memory-u1"_s, u"gpu-memory-u2"_s,
                           alertKey("w")}));
}
