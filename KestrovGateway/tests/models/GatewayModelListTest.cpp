#include "models/GatewayModelList.h"
#include "QtPrinting.h"
#include "models/ClaudeDefaultModel.h"
#include "models/GatewayEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(GatewayModelList, GroupsTheModelsInDocumentOrder)
{
    const auto models = GatewayModelList::parse(R"({"object":"list","data":[
        {"id":"claude-*"}, {"id":"claude-quarn-kimi-dev-72b","owned_by":"quarn"}, {"id":"sonnet"},
        {"id":"claude-sonnet-4"}, {"id":"llama3:8b"}, {"id":"sonnet"}, {"id":"Sonnet"}, {"id":"gpt-*-mini"}]})");
    ASSERT_TRUE(models);
    EXPECT_EQ(*models,
              (QList<GatewayModel>{
                  {"claude-quarn-kimi-dev-72b", GatewayModelGroup::quarn, "quarn-kimi-dev-72b"},
                  {"sonnet", GatewayModelGroup::anthropic, "sonnet"},
                  {"claude-sonnet-4", GatewayModelGroup::ollama, "claude-sonnet-4"},
                  {"llama3:8b", GatewayModelGroup::ollama, "llama3:8b"},
                  {"sonnet", GatewayModelGroup::anthropic, "sonnet"},
                  {"Sonnet", GatewayModelGroup::ollama, "Sonnet"},
              }));
    EXPECT_EQ(GatewayModelList::parse(R"({"data":[]})"), QList<GatewayModel>());
}

TEST(GatewayModelList, AnythingButTheDocumentIsMalformed)
{
    for (const char* text : {"", "not json", "[]", R"({"models":[]})", R"({"data":{}})", R"({"data":[{"name":"x"}]})",
                             R"({"data":[{"id":7}]})", R"({"data":[{"id":"a"},"b"]})"})
        EXPECT_EQ(GatewayModelList::parse(text), std::unexpected(GatewayModelList::ParseError::malformed)) << text;
}

TEST(GatewayModelGroup, RawValuesAreTheTitlesInOrder)
{
    EXPECT_EQ(
        allCases<GatewayModelGroup>(),
        (QList<GatewayModelGroup>{GatewayModelGroup::quarn, GatewayModelGroup::ollama, GatewayModelGroup::anthropic}));
    EXPECT_EQ(rawValue(GatewayModelGroup::ollama), u"Local Ollama");
    EXPECT_EQ(enumFromRawValue<GatewayModelGroup>(u"Quarn GPU"), GatewayModelGroup::quarn);
    EXPECT_FALSE(enumFromRawValue<GatewayModelGroup>(u"anthropic"));
}

struct KeyCase {
    const char* name;
    const char* text;
    std::optional<QString> key;
};

class GatewayMasterKey : public ::testing::TestWithParam<KeyCase> { };

TEST_P(GatewayMasterKey, IsTheFirstKeyLineWithAValue)
{
    EXPECT_EQ(GatewayEnv::masterKey(QString::fromUtf8(GetParam().text)), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    GatewayMasterKey,
    ::testing::Values(
        KeyCase{"Plain", "PORT=4000\nGATEWAY_MASTER_KEY=sk-abc\n", QStringLiteral("sk-abc")},
        KeyCase{"ValueTrimmedOfBlanks", "GATEWAY_MASTER_KEY= \tsk-abc \t\n", QStringLiteral("sk-abc")},
        KeyCase{"EmptyFirstLineDoesNotCount", "GATEWAY_MASTER_KEY=\nGATEWAY_MASTER_KEY=sk-late",
                QStringLiteral("sk-late")},
        KeyCase{"BlankFirstLineDecides", "GATEWAY_MASTER_KEY=  \nGATEWAY_MASTER_KEY=sk-late", std::nullopt},
        KeyCase{"SpaceBeforeEqualsDoesNotCount", "GATEWAY_MASTER_KEY =sk-abc", std::nullopt},
        KeyCase{"ExportDoesNotCount", "export GATEWAY_MASTER_KEY=sk-abc", std::nullopt},
        KeyCase{"EqualsInsideTheValueStays", "GATEWAY_MASTER_KEY=sk=a=b", QStringLiteral("sk=a=b")},
        KeyCase{"QuotesStay", "GATEWAY_MASTER_KEY=\"sk-abc\"", QStringLiteral("\"sk-abc\"")},
        KeyCase{"NameIsCaseSensitive", "gateway_master_key=sk-abc", std::nullopt},
        KeyCase{"CRLFLinesEndBeforeTheCR", "PORT=4000\r\nGATEWAY_MASTER_KEY=sk-abc\r\nOTHER_SECRET=hunter2\r\n",
                QStringLiteral("sk-abc")},
        KeyCase{"CRLFFirstLine", "GATEWAY_MASTER_KEY=sk-abc\r\nOTHER_SECRET=hunter2\r\n", QStringLiteral("sk-abc")},
        KeyCase{"NoKey", "PORT=4000\n\n", std::nullopt},
        KeyCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClaudeDefaultModel, CurrentIsTheModelTextOrNothing)
{
    EXPECT_EQ(ClaudeDefaultModel::current(QByteArray(R"({"model":"opus","theme":"dark"})")), u"opus");
    EXPECT_EQ(ClaudeDefaultModel::current(QByteArray(R"({"model":""})")), u"");
    for (const char* text : {R"({"model":3})", R"({"theme":"dark"})", R"(["model"])", "", "{"})
        EXPECT_FALSE(ClaudeDefaultModel::current(QByteArray(text))) << text;
    EXPECT_FALSE(ClaudeDefaultModel::current(std::nullopt));
}

TEST(ClaudeDefaultModel, UpdatedKeepsTheOtherMembersInSortedOrder)
{
    const auto updated = ClaudeDefaultModel::updated(QByteArray(R"({"zeta":1,"model":{"old":true},"alpha":[2]})"),
                                                     QStringLiteral("haiku"));
    ASSERT_TRUE(updated);
    EXPECT_EQ(QJsonDocument::fromJson(*updated).object(),
              (QJsonObject{{"alpha", QJsonArray{2}}, {"model", "haiku"}, {"zeta", 1}}));
    EXPECT_LT(updated->indexOf("alpha"), updated->indexOf("model"));
    EXPECT_LT(updated->indexOf("model"), updated->indexOf("zeta"));
    EXPECT_TRUE(updated->contains('\n')) << "not pretty-printed";

    for (const std::optional<QByteArray>& empty : {std::optional<QByteArray>(), std::optional<QByteArray>("")})
        EXPECT_EQ(QJsonDocument::fromJson(*ClaudeDefaultModel::updated(empty, QStringLiteral("opus"))).object(),
                  (QJsonObject{{"model", "opus"}}));
}

TEST(ClaudeDefaultModel, UpdatedRefusesWhatIsNoObject)
{
    for (const char* text : {"[1]", "not json", "\"model\""})
        EXPECT_EQ(ClaudeDefaultModel::updated(QByteArray(text), QStringLiteral("opus")),
                  std::unexpected(ClaudeDefaultModel::UpdateError::notAnObject))
            << text;
}

} // namespace
