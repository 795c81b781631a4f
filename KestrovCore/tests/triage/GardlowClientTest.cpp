#include "triage/broker/GardlowClient.h"

#include "TestFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/TriageTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

const QByteArray scoredKey
    = R"({"key_id":"k1","provider":"openrouter","label":"Lab key","source":"keychain","health":"ok",)"
      R"("score":0.92,"reasons":["fresh","quota left"],"skipped":false})";

// A stand-in daemon and a run file in a fresh home folder that points at it.
class GardlowClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(daemon.isListening());
    }

    void writeRunFile(const QByteArray& content, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        ASSERT_TRUE(writeFile(GardlowClient::runFilePath(), content));
        ASSERT_TRUE(QFile::setPermissions(GardlowClient::runFilePath(), permissions));
    }

    void pointAtDaemon(quint16 port = 0)
    {
        writeRunFile(R"({"port":)" + QByteArray::number(port ? port : daemon.port()) + R"(,"token":"tok-123"})");
    }

    GardlowClient::Answer<GardlowClient::RecommendResult> recommend()
    {
        return waitForResult(GardlowClient().recommend(QStringLiteral("openrouter")));
    }

    const TemporaryHome home;
    LoopbackHttpServer daemon;
};

TEST_F(GardlowClientTest, AdoptSendsTheMethodAndArgumentsWithTheRunFilesToken)
{
    pointAtDaemon();
    daemon.answerAlways({200, {}, R"({"ok":true,"result":{"plaintext":"sk-secret","source":"vault","key_id":"k1"}})"});

    const auto adopted = waitForResult(GardlowClient().adopt(QStringLiteral("openrouter"), QStringLiteral("k1")));

    ASSERT_TRUE(adopted.has_value()) << description(adopted.error()).toStdString();
    EXPECT_EQ(*adopted,
              (GardlowClient::AdoptResult{u"sk-secret"_qs, u"vault"_qs, u"k1"_qs, false, false, std::nullopt}));
    const QList<RecordedRequest> requests = daemon.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/v1/rpc");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(requests[0].body).object(),
              (QJsonObject{{QStringLiteral("method"), QStringLiteral("AdoptRecommendation")},
                           {QStringLiteral("args"), QJsonArray{QStringLiteral("openrouter"), QStringLiteral("k1")}}}));
}

TEST_F(GardlowClientTest, RecommendDecodesTheDaemonsCandidates)
{
    pointAtDaemon();
    daemon.answerAlways(
        {200,
         {},
         R"({"ok":true,"result":{"provider":"openrouter","top":)" + scoredKey + R"(,"alts":[],"skipped":[]}})"});
    const auto recommended = recommend();
    ASSERT_TRUE(recommended.has_value()) << description(recommended.error()).toStdString();
    ASSERT_TRUE(recommended->top.has_value());
    EXPECT_EQ(recommended->top->keyID, u"k1");
    EXPECT_EQ(recommended->top->reasons, (QList<QString>{u"fresh"_qs, u"quota left"_qs}));
    EXPECT_DOUBLE_EQ(recommended->top->score, 0.92);
    EXPECT_EQ(QJsonDocument::fromJson(daemon.requests().value(0).body).object().value(u"method"), u"RecommendKey"_qs);
}

TEST_F(GardlowClientTest, WithoutARunFileTheDaemonIsNotRunningAndNothingIsSent)
{
    EXPECT_FALSE(GardlowClient().available());
    const auto recommended = recommend();
    ASSERT_FALSE(recommended.has_value());
    EXPECT_EQ(recommended.error(), GardlowFailure(GardlowError::notRunning()));
    EXPECT_EQ(description(recommended.error()), u"Gardlow daemon is not running on this Mac."_qs);
    EXPECT_EQ(daemon.connections(), 0);
}

// A run file the client must not use.
struct UnusableRunFile {
    const char* name;
    QByteArray content; // "PORT" stands for the daemon's port
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
};

class GardlowUnusableRunFile : public GardlowClientTest, public ::testing::WithParamInterface<UnusableRunFile> { };

TEST_P(GardlowUnusableRunFile, CountsAsNoDaemonAndSendsNothing)
{
    QByteArray content = GetParam().content;
    writeRunFile(content.replace("PORT", QByteArray::number(daemon.port())), GetParam().permissions);

    EXPECT_FALSE(GardlowClient().available()) << GetParam().name;
    EXPECT_EQ(recommend().error(), GardlowFailure(GardlowError::notRunning())) << GetParam().name;
    EXPECT_EQ(daemon.connections(), 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         GardlowUnusableRunFile,
                         ::testing::Values(UnusableRunFile{"port as text", R"({"port":"PORT","token":"t"})"},
                                           UnusableRunFile{"no token", R"({"port":PORT})"},
                                           UnusableRunFile{"token as number", R"({"port":PORT,"token":7})"},
                                           UnusableRunFile{"port 0", R"({"port":0,"token":"t"})"},
                                           UnusableRunFile{"port 70000", R"({"port":70000,"token":"t"})"},
                                           UnusableRunFile{"not JSON", "port=PORT token=t"},
                                           UnusableRunFile{"writable by the group", R"({"port":PORT,"token":"t"})",
                                                           QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup},
                                           UnusableRunFile{"writable by others", R"({"port":PORT,"token":"t"})",
                                                           QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther}));

TEST_F(GardlowClientTest, ARunFileOfAnotherUserIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    pointAtDaemon();
    ASSERT_TRUE(GardlowClient().available());
    ASSERT_EQ(::chown(GardlowClient::runFilePath().toLocal8Bit().constData(), 65534, 65534), 0);
    EXPECT_FALSE(GardlowClient().available());
    EXPECT_EQ(recommend().error(), GardlowFailure(GardlowError::notRunning()));
    EXPECT_EQ(daemon.connections(), 0);
}

TEST_F(GardlowClientTest, ARunFileWithExtraKeysIsUsableWithoutContactingTheDaemon)
{
    writeRunFile(R"({"port":)" + QByteArray::number(daemon.port()) + R"(,"token":"t","pid":42})");
    EXPECT_TRUE(GardlowClient().available());
    EXPECT_EQ(daemon.connections(), 0);
}

// One answer of the daemon and the failure it gives.
struct DaemonFailure {
    const char* name;
    StandInReply answer;
    GardlowFailure expected;
};

class GardlowDaemonFailure : public GardlowClientTest, public ::testing::WithParamInterface<DaemonFailure> { };

TEST_P(GardlowDaemonFailure, GivesTheClientsError)
{
    pointAtDaemon();
    daemon.answerAlways(GetParam().answer);
    const auto recommended = recommend();
    ASSERT_FALSE(recommended.has_value()) << GetParam().name;
    EXPECT_EQ(recommended.error(), GetParam().expected) << GetParam().name;
}

const QByteArray refusal(500, 'r');

INSTANTIATE_TEST_SUITE_P(
    Table,
    GardlowDaemonFailure,
    ::testing::Values(
        DaemonFailure{
            "401 keeps its whole body", {401, {}, refusal}, GardlowError::http(401, QString::fromLatin1(refusal))},
        DaemonFailure{"a redirect is not followed",
                      {302, {{"Location", "http://127.0.0.1:9/"}}, "moved"},
                      GardlowError::http(302, u"moved"_qs)},
        DaemonFailure{"ok false with a reason",
                      {200, {}, R"({"ok":false,"error":"vault locked"})"},
                      GardlowError::rpc(u"vault locked"_qs)},
        DaemonFailure{
            "ok false without a reason", {200, {}, R"({"ok":false})"}, GardlowError::rpc(u"unknown error"_qs)},
        DaemonFailure{
            "ok without a result", {200, {}, R"({"ok":true,"result":null})"}, GardlowError::rpc(u"unknown error"_qs)},
        DaemonFailure{"not JSON", {200, {}, "<html>"}, GardlowError::decode()},
        DaemonFailure{"no ok", {200, {}, R"({"result":{}})"}, GardlowError::decode()},
        DaemonFailure{"a result without alts",
                      {200, {}, R"({"ok":true,"result":{"provider":"p","skipped":[]}})"},
                      GardlowError::decode()}));

TEST_F(GardlowClientTest, DescribesEachErrorWithItsFixedText)
{
    EXPECT_EQ(description(GardlowError::http(401, QString::fromLatin1(refusal))),
              u"Gardlow HTTP 401: "_qs + QString(200, u'r'));
    EXPECT_EQ(description(GardlowError::rpc(u"vault locked"_qs)), u"Gardlow: vault locked"_qs);
    EXPECT_EQ(description(GardlowError::decode()), u"Couldn't decode Gardlow response."_qs);
}

TEST_F(GardlowClientTest, ADaemonThatIsGoneGivesTheTransportsError)
{
    pointAtDaemon(closedLoopbackPort());
    EXPECT_TRUE(GardlowClient().available());
    const auto recommended = recommend();
    ASSERT_FALSE(recommended.has_value());
    EXPECT_TRUE(std::holds_alternative<HttpTransportError>(recommended.error()));
}

TEST(GardlowRecords, AdoptResultReadsItsFlagsLenientlyAndItsTextsStrictly)
{
    const auto read = [](const QByteArray& json) {
        return GardlowClient::AdoptResult::fromJson(QJsonDocument::fromJson(json).object());
    };
    EXPECT_EQ(read(R"({"plaintext":"p","source":"s","key_id":"k","imported":true,"warned":"yes","warn_reason":null})"),
              (GardlowClient::AdoptResult{u"p"_qs, u"s"_qs, u"k"_qs, true, false, std::nullopt}));
    EXPECT_EQ(read(R"({"plaintext":"p","source":"s","key_id":"k","warned":true,"warn_reason":"shared key"})"),
              (GardlowClient::AdoptResult{u"p"_qs, u"s"_qs, u"k"_qs, false, true, u"shared key"_qs}));
    EXPECT_EQ(read(R"({"plaintext":"p","source":"s","key_id":"k","warn_reason":3})")->warnReason, std::nullopt);
    EXPECT_EQ(read(R"({"plaintext":"p","source":"s"})"), std::nullopt) << "key_id is required";
    EXPECT_EQ(read(R"({"plaintext":"p","key_id":"k"})"), std::nullopt) << "source is required";
}

TEST(GardlowRecords, RecommendResultNeedsItsListsButNotItsTop)
{
    const auto read = [](const QByteArray& json) {
        return GardlowClient::RecommendResult::fromJson(QJsonDocument::fromJson(json).object());
    };
    const auto withoutTop = read(R"({"provider":"p","alts":[],"skipped":[]})");
    ASSERT_TRUE(withoutTop.has_value());
    EXPECT_EQ(withoutTop->top, std::nullopt);
    EXPECT_EQ(read(R"({"provider":"p","skipped":[]})"), std::nullopt);
    EXPECT_EQ(read(R"({"provider":"p","alts":[{"key_id":"k"}],"skipped":[]})"), std::nullopt)
        << "one candidate that does not decode spoils the answer";
    const auto skipped
        = read(R"({"provider":"p","alts":[],"skipped":[)" + scoredKey.chopped(1) + R"(,"skip_reason":"expired"}]})");
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(skipped->skipped.value(0).skipReason, u"expired"_qs);
}

} // namespace
