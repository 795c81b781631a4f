#include "support/RecordRules.h"

#include "model/InferenceControlResult.h"
#include "model/ModelManager.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject manager()
{
    return objectAt(loadFixture(QStringLiteral("records/agent-export.json")), QStringLiteral("modelManager"));
}

std::vector<RecordCase> managerRecords()
{
    return {
        {"ModelManager",
         recordCodec<ModelManager>(),
         manager(),
         {defaulted("serverName", QString()), lenient("running", false), optional("model", 3),
          optional("configuredModel"), lenientOptional("tier"), optional("tierReason"),
          lenientOptional("selectedProfile"), tolerantList("available")}},
        {"ModelManagerAvailable",
         recordCodec<ModelManager::Available>(),
         objectAt(manager(), QStringLiteral("available/0")),
         {required("profile"), required("label"), required("model"), required("precision"), required("gpus", 1.5),
          required("downloaded", QStringLiteral("yes"))}},
    };
}

INSTANTIATE_TEST_SUITE_P(ModelManagerRecords, RecordSamples, ::testing::ValuesIn(managerRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(ModelManagerRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(managerRecords())),
                         fieldCaseName);

TEST(ModelManager, EmptyObjectIsAStoppedManagerWithNothing)
{
    const auto decoded = ModelManager::fromJson(QJsonObject());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, ModelManager{});
    EXPECT_EQ(decoded->toJson().keys(), (QStringList{"available", "running", "serverName"}));
}

struct LenientCase {
    const char* json;
    bool running;
    std::optional<qint64> tier;
    std::optional<qint64> selectedProfile;
};

class ModelManagerLenientFields : public ::testing::TestWithParam<LenientCase> { };

TEST_P(ModelManagerLenientFields, NeverFailTheRecord)
{
    const auto decoded = ModelManager::fromJson(parseJson(GetParam().json));
    ASSERT_TRUE(decoded) << GetParam().json;
    EXPECT_EQ(decoded->running, GetParam().running) << GetParam().json;
    EXPECT_EQ(decoded->tier, GetParam().tier) << GetParam().json;
    EXPECT_EQ(decoded->selectedProfile, GetParam().selectedProfile) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ModelManagerLenientFields,
    ::testing::Values(LenientCase{R"({"running":true,"tier":2,"selectedProfile":0})", true, 2, 0},
                      LenientCase{R"({"running":"yes","tier":"2","selectedProfile":"3"})", false, {}, {}},
                      LenientCase{R"({"running":1,"tier":null,"selectedProfile":null})", false, {}, {}},
                      LenientCase{R"({"running":false,"tier":2.5,"selectedProfile":[3]})", false, {}, {}},
                      LenientCase{R"({"tier":2.0,"selectedProfile":{"profile":3}})", false, 2, {}}));

TEST(ModelManager, OnlyWrongTypedTextsFailIt)
{
    for (const char* json :
         {R"({"serverName":7})", R"({"model":3})", R"({"configuredModel":true})", R"({"tierReason":["a"]})", R"([])"})
        EXPECT_FALSE(ModelManager::fromJson(parseJson(json))) << json;
}

TEST(ModelManager, ServerNameCanBeSetInPlace)
{
    ModelManager state = *ModelManager::fromJson(manager());
    state.serverName = QStringLiteral("atlas-prod");
    EXPECT_EQ(state.toJson().value(QStringLiteral("serverName")).toString(), u"atlas-prod");
}

TEST(ModelManager, BadProfilesAreDropped)
{
    QJsonObject object = manager();
    QJsonObject noGpus = objectAt(object, QStringLiteral("available/0"));
    noGpus.remove(QStringLiteral("gpus"));
    QJsonObject complete = objectAt(object, QStringLiteral("available/0"));
    complete.insert(QStringLiteral("profile"), 4);
    object.insert(QStringLiteral("available"), QJsonArray{noGpus, complete});

    const auto decoded = ModelManager::fromJson(object);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->available.size(), 1);
    EXPECT_EQ(decoded->available[0].id(), 4);
}

} // namespace
