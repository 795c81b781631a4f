#include "servers/ServerConfig.h"

#include "json/UUIDText.h"
#include "model/StableID.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace kestrov;

namespace {

QJsonObject object(const char* json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

QString accountName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

TEST(ServerConfig, AccountNameIsTheLoginNameOfTheProcess)
{
    EXPECT_EQ(AccountName::current(), accountName());
    EXPECT_FALSE(AccountName::current().isEmpty());
}

TEST(ServerConfig, NameAndHostAloneReadWithEveryDefault)
{
    const auto server = ServerConfig::fromJson(object(R"({"name":"gpu-a","host":"10.0.0.5"})"));
    ASSERT_TRUE(server);
    EXPECT_EQ(server->id, StableID::uuid(QStringLiteral("server:") + accountName() + QStringLiteral("@10.0.0.5:22")));
    EXPECT_EQ(server->name, u"gpu-a");
    EXPECT_EQ(server->host, u"10.0.0.5");
    EXPECT_EQ(server->user, accountName());
    EXPECT_EQ(server->port, 22);
    EXPECT_FALSE(server->identityFile);
    EXPECT_FALSE(server->password);
    EXPECT_FALSE(server->proxyJump);
    EXPECT_FALSE(server->sudoEnabled);
    EXPECT_FALSE(server->sudoPassword);
    EXPECT_TRUE(server->sudoUsesSSHPassword);
    EXPECT_EQ(server->connectTimeoutSeconds, 8);
    EXPECT_EQ(server->processLimit, 300);
    EXPECT_TRUE(server->processAnomalyAlertsEnabled);
    EXPECT_EQ(server->wildProcessCPUThreshold, 800.0);
    EXPECT_EQ(server->wildProcessMemoryGBThreshold, 96.0);
    EXPECT_FALSE(server->agentEnabled);
    EXPECT_EQ(server->agentPort, 8765);
    EXPECT_EQ(server->agentUnixSocket, u"");
    EXPECT_EQ(server->agentCapabilities,
              (QList<QString>{QStringLiteral("gpuTelemetry"), QStringLiteral("processTable"),
                              QStringLiteral("usageSummaries")}));
    EXPECT_EQ(server->agentSummaryDays, 14);
    EXPECT_TRUE(server->agentMonitoredUsers.isEmpty());
    EXPECT_EQ(server->agentEventDBRoot, u"/scratch/orvanetti/oriv-danth");
    EXPECT_EQ(server->agentEventDBAlertThresholdGB, 50.0);
    EXPECT_EQ(server->agentEventDBAlertEmail, ServerConfig::defaultAgentEventDBAlertEmail());
    EXPECT_EQ(server->agentEventDBEmailTemplate, u"operations");
    EXPECT_EQ(server->agentEventDBSMTPHost, u"");
    EXPECT_EQ(server->agentEventDBSMTPPort, 25);
    EXPECT_EQ(server->agentEventDBSMTPFrom, u"");
    EXPECT_FALSE(server->agentEventDBSMTPStartTLS);
    EXPECT_FALSE(server->strictHostKeyChecking);
    EXPECT_TRUE(server->logPaths.isEmpty());
    EXPECT_TRUE(server->tags.isEmpty());
    EXPECT_TRUE(server->isEnabled);
    EXPECT_FALSE(server->inferenceManagerPath);
    EXPECT_FALSE(server->inferenceManagerPython);

    // A record built in code starts from the same defaults.
    ServerConfig built;
    built.id = server->id;
    built.name = server->name;
    built.host = server->host;
    EXPECT_EQ(built, *server);
}

TEST(ServerConfig, NullReadsAsTheDefaultAndUnknownKeysAreIgnored)
{
    const auto server = ServerConfig::fromJson(object(R"({"name":"a","host":"h","user":null,"port":null,
        "agentUnixSocket":null,"isEnabled":null,"tags":null,"password":null,"somethingNew":{"x":1}})"));
    ASSERT_TRUE(server);
    EXPECT_EQ(server->user, accountName());
    EXPECT_EQ(server->port, 22);
    EXPECT_EQ(server->agentUnixSocket, u"");
    EXPECT_TRUE(server->isEnabled);
    EXPECT_TRUE(server->tags.isEmpty());
    EXPECT_FALSE(server->password);
}

struct IDCase {
    const char* json;
    const char* expected; // stored id, or nullptr for the derived one
};

class ServerConfigID : public ::testing::TestWithParam<IDCase> { };

TEST_P(ServerConfigID, UnreadableStoredIDGivesTheDerivedOne)
{
    const auto server = ServerConfig::fromJson(object(GetParam().json));
    ASSERT_TRUE(server) << GetParam().json;
    const QUuid expected = GetParam().expected ? *parseUUIDText(QString::fromLatin1(GetParam().expected))
                                               : StableID::uuid(QStringLiteral("server:alice@ gpu-1 :2222"));
    EXPECT_EQ(server->id, expected) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ServerConfigID,
    ::testing::Values(IDCase{R"({"name":"a","host":" gpu-1 ","user":"alice","port":2222})", nullptr},
                      IDCase{R"({"id":null,"name":"a","host":" gpu-1 ","user":"alice","port":2222})", nullptr},
                      IDCase{R"({"id":"not-a-uuid","name":"a","host":" gpu-1 ","user":"alice","port":2222})", nullptr},
                      IDCase{R"({"id":42,"name":"a","host":" gpu-1 ","user":"alice","port":2222})", nullptr},
                      IDCase{
                          R"({"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}","name":"a","host":" gpu-1 ","user":"alice",
                   "port":2222})",
                          nullptr},
                      IDCase{R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","name":"a","host":"h"})",
                             "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                      IDCase{R"({"id":"00000000-0000-0000-0000-000000000000","name":"a","host":"h"})",
                             "00000000-0000-0000-0000-000000000000"}));

class ServerConfigBadValue : public ::testing::TestWithParam<const char*> { };

TEST_P(ServerConfigBadValue, FailsTheRecord)
{
    EXPECT_FALSE(ServerConfig::fromJson(object(GetParam()))) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerConfigBadValue,
                         ::testing::Values(R"({"host":"h"})",
                                           R"({"name":"a"})",
                                           R"({"name":null,"host":"h"})",
                                           R"({"name":5,"host":"h"})",
                                           R"({"name":"a","host":"h","port":"22"})",
                                           R"({"name":"a","host":"h","port":22.5})",
                                           R"({"name":"a","host":"h","user":7})",
                                           R"({"name":"a","host":"h","password":false})",
                                           R"({"name":"a","host":"h","sudoEnabled":"true"})",
                                           R"({"name":"a","host":"h","isEnabled":1})",
                                           R"({"name":"a","host":"h","wildProcessCPUThreshold":"800"})",
                                           R"({"name":"a","host":"h","agentCapabilities":["gpuTelemetry",1]})",
                                           R"({"name":"a","host":"h","logPaths":"/tmp/train.log"})",
                                           R"({"name":"a","host":"h","inferenceManagerPath":["/opt"]})"));

TEST(ServerConfig, WritesEveryFieldAndLeavesAbsentOptionalsOut)
{
    ServerConfig server;
    server.id = *parseUUIDText(u"6f9619ff-8b86-d011-b42d-00c04fc964ff");
    server.name = QStringLiteral("gpu-a");
    server.host = QStringLiteral("h");
    server.password = QString();
    const QJsonObject json = server.toJson();
    EXPECT_EQ(json.value(u"id").toString(), u"6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(json.size(), 31); // 36 fields, five of them absent optionals
    for (const char* key :
         {"identityFile", "proxyJump", "sudoPassword", "inferenceManagerPath", "inferenceManagerPython"})
        EXPECT_FALSE(json.contains(QLatin1StringView(key))) << key;
    EXPECT_TRUE(json.value(u"password").isString());
    EXPECT_EQ(json.value(u"password").toString(), u"");
    EXPECT_TRUE(json.value(u"agentMonitoredUsers").isArray());
    EXPECT_TRUE(json.value(u"wildProcessCPUThreshold").isDouble());
}

TEST(ServerConfig, EveryFieldSurvivesARoundTrip)
{
    const ServerConfig server{QUuid::createUuid(),
                              "name",
                              " host ",
                              "user",
                              2222,
                              "~/.ssh/key",
                              "pw",
                              "jump",
                              true,
                              "sudo",
                              false,
                              11,
                              50,
                              false,
                              123.5,
                              7.25,
                              true,
                              9000,
                              "/run/agent.sock",
                              {"gpuTelemetry"},
                              3,
                              {"alice", "bob"},
                              "/data/events",
                              1.5,
                              "ops@example.org",
                              "weekly",
                              "smtp.example.org",
                              587,
                              "kestrov@example.org",
                              true,
                              true,
                              {"/runs/a.log"},
                              {"h100"},
                              false,
                              "/opt/manager",
                              "/opt/manager/bin/python"};
    const auto back = ServerConfig::fromJson(server.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, server);
    EXPECT_EQ(qHash(*back), qHash(server));

    ServerConfig other = server;
    other.inferenceManagerPython.reset();
    EXPECT_NE(other, server);
}

struct AddressCase {
    const char* user;
    const char* host;
    qint64 port;
    const char* destination;
};

class ServerConfigAddress : public ::testing::TestWithParam<AddressCase> { };

TEST_P(ServerConfigAddress, TrimsTheUserButNeverTheHost)
{
    ServerConfig server;
    server.user = QString::fromUtf8(GetParam().user);
    server.host = QString::fromUtf8(GetParam().host);
    server.port = GetParam().port;
    EXPECT_EQ(server.destination(), QString::fromUtf8(GetParam().destination));
    EXPECT_EQ(server.displayAddress(),
              QString::fromUtf8(GetParam().destination) + u':' + QString::number(GetParam().port));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerConfigAddress,
                         ::testing::Values(AddressCase{"alice", "gpu-1", 22, "alice@gpu-1"},
                                           AddressCase{" \talice\n", "gpu-1", 2222, "alice@gpu-1"},
                                           AddressCase{"   ", "gpu-1", 22, "gpu-1"},
                                           AddressCase{"", " gpu-1 ", 22, " gpu-1 "},
                                           AddressCase{"alice\u2028", "10.0.0.1", 65535, "alice@10.0.0.1"}));

// The login ssh signs in with: with no user in the destination, the account that runs it.
TEST(ServerConfig, LoginNameIsTheTrimmedUserOrTheLocalAccount)
{
    const std::pair<const char16_t*, QString> cases[] = {
        {u" \tAlice\n", QStringLiteral("Alice")},
        {u"bob", QStringLiteral("bob")},
        {u"", AccountName::current()},
        {u" \u2028 ", AccountName::current()},
    };
    for (const auto& [user, login] : cases) {
        ServerConfig server;
        server.user = QString::fromUtf16(user);
        EXPECT_EQ(server.loginName(), login) << server.user.toStdString();
    }
}

struct PythonCase {
    std::optional<QString> path;
    std::optional<QString> python;
    const char* resolved;
    bool supportsInferenceControl;
};

class ServerConfigManagerPython : public ::testing::TestWithParam<PythonCase> { };

TEST_P(ServerConfigManagerPython, Resolves)
{
    ServerConfig server;
    server.inferenceManagerPath = GetParam().path;
    server.inferenceManagerPython = GetParam().python;
    EXPECT_EQ(server.resolvedManagerPython(), QString::fromUtf8(GetParam().resolved));
    EXPECT_EQ(server.supportsInferenceControl(), GetParam().supportsInferenceControl);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ServerConfigManagerPython,
                         ::testing::Values(PythonCase{std::nullopt, std::nullopt, "/.venv/bin/python", false},
                                           PythonCase{"/opt/mm ", std::nullopt, "/opt/mm/.venv/bin/python", true},
                                           PythonCase{"/opt/mm", "   ", "/opt/mm/.venv/bin/python", true},
                                           PythonCase{"/opt/mm", " /usr/bin/python3", " /usr/bin/python3", true},
                                           PythonCase{" \n", std::nullopt, "/.venv/bin/python", false},
                                           PythonCase{std::nullopt, "/usr/bin/python3", "/usr/bin/python3", false}));

TEST(ServerConfig, PlaintextPasswordsCountOnlyWhenNotBlank)
{
    ServerConfig server;
    EXPECT_FALSE(server.hasPlaintextPassword());
    server.password = QStringLiteral(" \n");
    server.sudoPassword = QStringLiteral("");
    EXPECT_FALSE(server.hasPlaintextPassword());
    EXPECT_FALSE(server.hasPlaintextSudoPassword());
    server.password = QStringLiteral(" x ");
    server.sudoPassword = QStringLiteral("y");
    EXPECT_TRUE(server.hasPlaintextPassword());
    EXPECT_TRUE(server.hasPlaintextSudoPassword());
}

} // namespace
