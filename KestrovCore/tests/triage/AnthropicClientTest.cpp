#include "triage/chat/AnthropicClient.h"

#include "LabEnvironment.h"
#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"
#include "secrets/InMemorySecretStore.h"
#include "secrets/QtKeychainSecretStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/TriageTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

// Where each key source stands in one case; none means the source is absent.
struct KeyCase {
    const char* name;
    std::optional<QByteArray> environment;
    std::optional<QByteArray> stored; // in the secret store
    std::optional<QString> preference;
    std::optional<QByteArray> keyFile;
    std::optional<QString> expected;
    bool storeFails = false;
};

class OpenRouterKeyLookup : public ::testing::TestWithParam<KeyCase> { };

TEST_P(OpenRouterKeyLookup, TakesTheFirstNonEmptySourceInOrder)
{
    const KeyCase& c = GetParam();
    const TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    const ScopedEnvironmentVariable environment("OPENROUTER_API_KEY", c.environment);
    if (c.keyFile) {
        ASSERT_TRUE(writeFile(OpenRouterKey::keyFilePath(), *c.keyFile));
    }
    auto store = std::make_shared<InMemorySecretStore>();
    if (c.stored) {
        ASSERT_TRUE(
            waitForResult(store->write(OpenRouterKey::secretService(), OpenRouterKey::secretAccount(), *c.stored)));
    }
    if (c.storeFails)
        store->setFailure(SecretStoreError::accessDenied);
    const OpenRouterKeySources sources{store, [value = c.preference] { return value; }};

    EXPECT_EQ(waitForResult(OpenRouterKey::lookUp(sources)), c.expected) << c.name;
    EXPECT_EQ(store->readCount(), c.environment.value_or("").isEmpty() ? 1 : 0)
        << c.name << ": the store is asked only when the environment has no key";
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    OpenRouterKeyLookup,
    ::testing::Values(
        KeyCase{"environment first", "env-key", "stored-key", u"pref-key"_qs, "file-key", u"env-key"_qs},
        KeyCase{"environment kept with its spaces", "  env-key ", {}, {}, {}, u"  env-key "_qs},
        KeyCase{"an empty environment variable is absent", "", "stored-key", u"pref-key"_qs, {}, u"stored-key"_qs},
        KeyCase{"the store before the preference", {}, "stored-key", u"pref-key"_qs, "file-key", u"stored-key"_qs},
        KeyCase{"the stored key kept as it is", {}, " stored-key\n", {}, {}, u" stored-key\n"_qs},
        KeyCase{"an empty stored key is absent", {}, "", u"pref-key"_qs, {}, u"pref-key"_qs},
        KeyCase{"a stored key that is not UTF-8 is absent", {}, "\xff", u"pref-key"_qs, {}, u"pref-key"_qs},
        KeyCase{"a failing store is passed over", {}, "stored-key", u"pref-key"_qs, {}, u"pref-key"_qs, true},
        KeyCase{"an empty preference beside an empty environment", "", {}, u"pref-key"_qs, "file-key", u"pref-key"_qs},
        KeyCase{"the preference kept as it is", {}, {}, u" pref-key\n"_qs, "file-key", u" pref-key\n"_qs},
        KeyCase{"an empty preference is absent", {}, {}, u""_qs, "file-key", u"file-key"_qs},
        KeyCase{"key file trimmed of its line break", {}, {}, {}, "file-key\n", u"file-key"_qs},
        KeyCase{"key file trimmed of white space", {}, {}, {}, " \t file-key \r\n", u"file-key"_qs},
        KeyCase{"a key file of white space is no key", {}, {}, {}, " \n\t\n", std::nullopt},
        KeyCase{"a key file that is not UTF-8 is no key", {}, {}, {}, "key\xff\xfe", std::nullopt},
        KeyCase{"no source at all", {}, {}, {}, {}, std::nullopt}));

// A client of a stand-in chat service with a key from the environment.
class AnthropicClientTest : public ::testing::Test {
protected:
    static QByteArray reply(const QJsonValue& content, const QString& model = QStringLiteral("other/model"))
    {
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), content}};
        return jsonBytes(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("gen-1")},
            {QStringLiteral("model"), model},
            {QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}},
        });
    }

    InsightResult complete(const QString& model = QStringLiteral("anthropic/claude-3.5-sonnet"))
    {
        const AnthropicClient client(service.url(QStringLiteral("/api/v1/chat/completions")), {}, clock.clock());
        return waitForResult(client.complete(QStringLiteral("system text"), QStringLiteral("user text"), model, 600));
    }

    const TemporaryHome home;
    const ScopedEnvironmentVariable key{"OPENROUTER_API_KEY", QByteArray(" sk-test ")};
    SettableClock clock;
    LoopbackHttpServer service;
};

TEST_F(AnthropicClientTest, PostsTheTwoPromptsWithTheKeyAndReturnsTheFirstChoiceAsReceived)
{
    ASSERT_TRUE(service.isListening());
    service.answerAlways({200, {}, reply(QStringLiteral("\n\n• routine scanner\n\n"))});

    const InsightResult insight = complete();

    ASSERT_TRUE(insight.has_value()) << description(insight.error()).toStdString();
    EXPECT_EQ(*insight,
              (AnthropicInsight{QStringLiteral("\n\n• routine scanner\n\n"),
                                QStringLiteral("anthropic/claude-3.5-sonnet"), clock.now()}));
    const QList<RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 1);
    const RecordedRequest& request = requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/chat/completions");
    EXPECT_EQ(request.header("Authorization"), "Bearer  sk-test ");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-Title"), "ORIV Danth");
    const QJsonObject expectedBody{
        {QStringLiteral("model"), QStringLiteral("anthropic/claude-3.5-sonnet")},
        {QStringLiteral("max_tokens"), 600},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                {QStringLiteral("content"), QStringLiteral("system text")}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                {QStringLiteral("content"), QStringLiteral("user text")}}}},
    };
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), expectedBody);
    EXPECT_FALSE(request.body.contains('\n')) << "the body is written compactly";
}

// One answer of the service and the failure it gives.
struct FailureCase {
    const char* name;
    StandInReply answer;
    InsightFailure expected;
};

class AnthropicClientFailure : public AnthropicClientTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(AnthropicClientFailure, GivesTheClientsOwnErrorOrThePlatformsUnchanged)
{
    ASSERT_TRUE(service.isListening());
    service.answerAlways(GetParam().answer);
    const InsightResult insight = complete();
    ASSERT_FALSE(insight.has_value()) << GetParam().name;
    EXPECT_EQ(insight.error(), GetParam().expected) << GetParam().name;
}

const QByteArray longBody = QByteArray(150, 'a') + QByteArray(150, 'b');

INSTANTIATE_TEST_SUITE_P(
    Table,
    AnthropicClientFailure,
    ::testing::Values(
        FailureCase{"201 is not 200",
                    {201, {}, "{\"choices\":[{\"message\":{\"content\":\"x\"}}]}"},
                    InsightError::http(201, u"{\"choices\":[{\"message\":{\"content\":\"x\"}}]}"_qs)},
        FailureCase{
            "429 keeps the whole body", {429, {}, longBody}, InsightError::http(429, QString::fromLatin1(longBody))},
        FailureCase{"a body that is not UTF-8", {500, {}, "\xff\xfe"}, InsightError::http(500, QString())},
        FailureCase{"no choices", {200, {}, "{\"choices\":[]}"}, InsightError::decode()},
        FailureCase{
            "null content", {200, {}, "{\"choices\":[{\"message\":{\"content\":null}}]}"}, InsightError::decode()},
        FailureCase{"a choice that is no object", {200, {}, "{\"choices\":[1]}"}, InsightError::decode()},
        FailureCase{"a JSON array", {200, {}, "[1,2]"}, InsightError::decode()}));

TEST_F(AnthropicClientTest, APlainTextBodyGivesTheJsonParsersOwnError)
{
    ASSERT_TRUE(service.isListening());
    service.answerAlways({200, {}, "upstream overloaded"});
    const InsightResult insight = complete();
    ASSERT_FALSE(insight.has_value());
    ASSERT_TRUE(std::holds_alternative<JsonSyntaxError>(insight.error()));
    EXPECT_FALSE(description(insight.error()).isEmpty());
}

TEST_F(AnthropicClientTest, DescribesAStatusWithTheFirst200CharactersOfTheBody)
{
    const InsightError error = InsightError::http(429, QString::fromLatin1(longBody));
    EXPECT_EQ(description(error), u"OpenRouter API HTTP 429: "_qs + QString(150, u'a') + QString(50, u'b'));
    EXPECT_EQ(description(InsightError::http(502, QString())), u"OpenRouter API HTTP 502: "_qs);
    EXPECT_EQ(description(InsightError::missingAPIKey()),
              u"OpenRouter API key is not set. Add it in Settings or your environment (OPENROUTER_API_KEY)."_qs);
    EXPECT_EQ(description(InsightError::decode()), u"Couldn't parse the OpenRouter response."_qs);
}

TEST_F(AnthropicClientTest, ReportsTheRequestedModelNotTheOneTheServiceNames)
{
    ASSERT_TRUE(service.isListening());
    service.answerAlways({200, {}, reply(QStringLiteral("ok"), QStringLiteral("openai/gpt-4o"))});
    const InsightResult insight = complete(QStringLiteral("anthropic/claude-3-haiku"));
    ASSERT_TRUE(insight.has_value());
    EXPECT_EQ(insight->model, u"anthropic/claude-3-haiku");
}

TEST(AnthropicClientKey, WithoutAKeyNothingLeavesTheMachine)
{
    const TemporaryHome home;
    const ScopedEnvironmentVariable key("OPENROUTER_API_KEY", std::nullopt);
    ASSERT_TRUE(writeFile(OpenRouterKey::keyFilePath(), " \n"));
    LoopbackHttpServer service;
    ASSERT_TRUE(service.isListening());
    const AnthropicClient client(service.url(), OpenRouterKeySources{});

    const InsightResult insight = waitForResult(client.complete(u"s"_qs, u"u"_qs, u"m"_qs, 10));

    ASSERT_FALSE(insight.has_value());
    EXPECT_EQ(insight.error(), InsightFailure(InsightError::missingAPIKey()));
    EXPECT_EQ(service.connections(), 0);
}

TEST(AnthropicClientKey, TheSharedClientReadsTheKeyWhereTheApplicationKeepsIt)
{
    const TemporaryHome home;
    const ScopedEnvironmentVariable key("OPENROUTER_API_KEY", std::nullopt);
    EXPECT_EQ(waitForResult(AnthropicClient::apiKey()), std::nullopt);
    auto store = std::make_shared<InMemorySecretStore>();
    ASSERT_TRUE(waitForResult(store->write(OpenRouterKey::secretService(), OpenRouterKey::secretAccount(), "saved")));
    AnthropicClient::setKeySources({store, {}});
    EXPECT_EQ(waitForResult(AnthropicClient::apiKey()), u"saved"_qs);
    AnthropicClient::setKeySources({});
    EXPECT_EQ(waitForResult(AnthropicClient::apiKey()), std::nullopt);
}

// The key the user saved in Settings, read through the lab's Secret Service.
TEST(OnLabOpenRouterKey, ComesFromTheDesktopSecretStore)
{
    KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
    const ScopedEnvironmentVariable sessionBus("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    const TemporaryHome home;
    const ScopedEnvironmentVariable key("OPENROUTER_API_KEY", std::nullopt);
    auto store = std::make_shared<QtKeychainSecretStore>();
    const QByteArray secret = "sk-lab-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    ASSERT_TRUE(waitForResult(store->write(OpenRouterKey::secretService(), OpenRouterKey::secretAccount(), secret)));

    EXPECT_EQ(waitForResult(OpenRouterKey::lookUp({store, [] { return std::optional<QString>(u"pref"_qs); }})),
              QString::fromLatin1(secret));

    ASSERT_TRUE(waitForResult(store->remove(OpenRouterKey::secretService(), OpenRouterKey::secretAccount())));
    EXPECT_EQ(waitForResult(OpenRouterKey::lookUp({store, {}})), std::nullopt);
}

TEST_F(AnthropicClientTest, ARedirectIsAnErrorAndTheKeyNeverReachesTheOtherOrigin)
{
    LoopbackHttpServer elsewhere;
    ASSERT_TRUE(service.isListening() && elsewhere.isListening());
    const QByteArray location = elsewhere.url(QStringLiteral("/api/v1/chat/completions")).toEncoded();
    service.answerAlways({307, {{"Location", location}}, "moved"});

    const InsightResult insight = complete();

    ASSERT_FALSE(insight.has_value());
    EXPECT_EQ(insight.error(), InsightFailure(InsightError::http(307, u"moved"_qs)));
    EXPECT_EQ(elsewhere.connections(), 0);
}

TEST_F(AnthropicClientTest, ATransportFailureIsPassedThrough)
{
    QUrl nowhere = service.url(QStringLiteral("/api/v1/chat/completions"));
    nowhere.setPort(closedLoopbackPort());
    const AnthropicClient client(nowhere, {});
    const InsightResult insight = waitForResult(client.complete(u"s"_qs, u"u"_qs, u"m"_qs, 10));
    ASSERT_FALSE(insight.has_value());
    ASSERT_TRUE(std::holds_alternative<HttpTransportError>(insight.error()));
    EXPECT_EQ(std::get<HttpTransportError>(insight.error()).kind, HttpTransportError::Kind::network);
}

} // namespace
