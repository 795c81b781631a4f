#include "QtPrinting.h"
#include "support/RecordRules.h"
#include "support/StatusPrinting.h"

#include "prober/ProbeReadings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

using namespace kestrov;
using namespace kestrov::test;
using State = ServiceStatus::State;

namespace {

ServiceStatus
status(State state, std::optional<QString> summary = std::nullopt, std::optional<QString> error = std::nullopt)
{
    return {state, std::move(summary), std::move(error)};
}

QuarnStatus document()
{
    const auto decoded
        = QuarnStatus::decode(QJsonDocument(loadFixture(QStringLiteral("labstatus/quarn-status.json"))).toJson());
    return decoded.value_or(QuarnStatus{});
}

// Grouping follows the default locale; the tables are written for US English.
class ProbeReadingsInUSEnglish : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

TEST_F(ProbeReadingsInUSEnglish, SummaryOfEachKindOfJsonValue)
{
    const struct {
        const char* name;
        QJsonValue value;
        std::optional<QString> summary;
    } cases[] = {
        {"integer, grouped", 12345, QStringLiteral("12,345 turns")},
        {"zero", 0, QStringLiteral("0 turns")},
        {"fraction truncated toward zero", 12.9, QStringLiteral("12 turns")},
        {"negative fraction truncated toward zero", -3.7, QStringLiteral("-3 turns")},
        {"integer beyond 2^53 kept exactly", QJsonValue(qint64(9007199254740993)),
         QStringLiteral("9,007,199,254,740,993 turns")},
        {"no 64-bit integer holds it", 1e300, std::nullopt},
        {"string as it is", QStringLiteral("idle"), QStringLiteral("idle")},
        {"empty string", QString(), QString()},
        {"boolean", true, std::nullopt},
        {"null", QJsonValue::Null, std::nullopt},
        {"array", QJsonArray{1, 2}, std::nullopt},
        {"object", QJsonObject{{"a", 1}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeReadings::summary(c.value), c.summary) << c.name;
}

TEST_F(ProbeReadingsInUSEnglish, HttpAnswers)
{
    const std::optional<QString> turns = QStringLiteral("turns");
    const struct {
        const char* name;
        int code;
        QByteArray body;
        std::optional<QString> key;
        ServiceStatus expected;
    } cases[] = {
        {"summary member", 200, R"({"turns": 12345})", turns, status(State::up, QStringLiteral("12,345 turns"))},
        {"string member", 200, R"({"turns": "idle"})", turns, status(State::up, QStringLiteral("idle"))},
        {"no summary key", 200, R"({"turns": 1})", std::nullopt, status(State::up)},
        {"204 with an empty body", 204, "", turns, status(State::up)},
        {"member missing", 200, R"({"other": 1})", turns, status(State::up)},
        {"not JSON", 200, "ok", turns, status(State::up)},
        {"JSON but no object", 200, "[1]", turns, status(State::up)},
        {"299 is still success", 299, R"({"turns": 2})", turns, status(State::up, QStringLiteral("2 turns"))},
        {"404", 404, R"({"turns": 1})", turns, status(State::down, std::nullopt, QStringLiteral("HTTP 404"))},
        {"503", 503, "", turns, status(State::down, std::nullopt, QStringLiteral("HTTP 503"))},
        {"301 not followed", 301, "", turns, status(State::down, std::nullopt, QStringLiteral("HTTP 301"))},
        {"no HTTP answer", 0, "", turns, status(State::down, std::nullopt, QStringLiteral("HTTP 0"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeReadings::fromHttp(c.code, c.body, c.key), c.expected) << c.name;
}

TEST(ProbeReadings, IsActiveArgumentsInOrderWithTheUnitAsOneRemoteWord)
{
    EXPECT_EQ(ProbeReadings::isActiveArguments(QStringLiteral("quarn"), QStringLiteral("quarn-agent.service")),
              (QStringList{"-o", "BatchMode=yes", "-o", "ConnectTimeout=4", "-o", "ServerAliveInterval=30", "quarn",
                           "systemctl", "--user", "is-active", "quarn-agent.service"}));
    // A backslash is in systemd's set (escaped names) and means something to the remote shell.
    EXPECT_EQ(ProbeReadings::isActiveArguments(QStringLiteral("quarn"), QStringLiteral("a\\x2db.service")).last(),
              u"'a\\x2db.service'");
}

TEST(ProbeReadings, HostileHostsAndUnitsAreRefused)
{
    EXPECT_EQ(ProbeReadings::isActiveProblem(QStringLiteral("quarn"), QStringLiteral("quarn-agent.service")),
              std::nullopt);
    for (const auto& [host, unit] :
         std::initializer_list<std::pair<const char*, const char*>>{{"-oProxyCommand=touch /tmp/x", "a.service"},
                                                                    {"", "a.service"},
                                                                    {"quarn x", "a.service"},
                                                                    {"quarn", "a.service; rm -rf ~"},
                                                                    {"quarn", "$(id)"},
                                                                    {"quarn", "-H"},
                                                                    {"quarn", ""}}) {
        EXPECT_TRUE(ProbeReadings::isActiveProblem(QString::fromUtf8(host), QString::fromUtf8(unit)).has_value())
            << host << " / " << unit;
    }
}

TEST(ProbeReadings, WhatIsActiveAnswered)
{
    const struct {
        const char* name;
        ProcessLaunchOutcome outcome;
        ServiceStatus expected;
    } cases[] = {
        {"active, status 0", ProcessLaunchResult{0, "active\n", ""}, status(State::up, QStringLiteral("active"))},
        {"status 0 whatever it prints", ProcessLaunchResult{0, "", ""}, status(State::up, QString())},
        {"active with another status", ProcessLaunchResult{3, " active \n", ""},
         status(State::up, QStringLiteral("active"))},
        {"inactive, status 3", ProcessLaunchResult{3, "inactive\n", ""},
         status(State::down, QStringLiteral("inactive"))},
        {"failed", ProcessLaunchResult{3, "failed\n", "ignored"}, status(State::down, QStringLiteral("failed"))},
        {"unreachable host: nothing printed", ProcessLaunchResult{255, "", "ssh: connect to host quarn: refused"},
         status(State::down)},
        {"timed out", std::unexpected(ProcessLauncherError::timeout()),
         status(State::unknown, std::nullopt, QStringLiteral("Process timed out."))},
        {"no ssh", std::unexpected(ProcessLauncherError::executableMissing("/usr/bin/ssh")),
         status(State::unknown, std::nullopt, QStringLiteral("Executable not found: /usr/bin/ssh"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeReadings::fromIsActive(c.outcome), c.expected) << c.name;
}

TEST(ProbeReadings, TheStatusDocumentsVLLM)
{
    const QString path = QStringLiteral("vllm.running");
    const QString label = QStringLiteral("Kimi-Dev-72B");
    QuarnStatus running = document();
    QuarnStatus unnamed = running;
    unnamed.vllm.model.reset();
    QuarnStatus stopped = running;
    stopped.vllm.running = false;
    stopped.vllm.configuredModel = QStringLiteral("meta-llama/Meta-Llama-3.1-8B-Instruct");
    QuarnStatus stoppedUnconfigured = stopped;
    stoppedUnconfigured.vllm.configuredModel.reset();

    EXPECT_EQ(ProbeReadings::fromDocument(path, label, std::nullopt),
              status(State::unknown, std::nullopt, QStringLiteral("no snapshot")));
    EXPECT_EQ(ProbeReadings::fromDocument(QStringLiteral("gpu.busy"), label, running),
              status(State::unknown, std::nullopt, QStringLiteral("unknown path: gpu.busy")));
    const struct {
        const char* name;
        std::optional<QuarnStatus> document;
        QString path;
        ServiceStatus expected;
    } cases[] = {
        {"no document", std::nullopt, path, status(State::unknown, std::nullopt, QStringLiteral("no snapshot"))},
        {"another path", running, QStringLiteral("gpu.busy"),
         status(State::unknown, std::nullopt, QStringLiteral("unknown path: gpu.busy"))},
        {"running its model", running, path, status(State::up, QStringLiteral("serving Kimi-Dev-72B"))},
        {"running without a model name", unnamed, path, status(State::up, QStringLiteral("serving Kimi-Dev-72B"))},
        {"stopped, a model configured", stopped, path, status(State::down, QStringLiteral("will load 8B-Instruct"))},
        {"stopped, none configured", stoppedUnconfigured, path,
         status(State::down, QStringLiteral("will load Kimi-Dev-72B"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeReadings::fromDocument(c.path, label, c.document), c.expected) << c.name;
}

TEST(ProbeReadings, TheStatusDocumentsListeningServices)
{
    const QString longCommand = QStringLiteral("python -m vllm.entrypoints.openai.api_server --model Kimi-Dev-72B");
    const auto with = [](std::optional<QString> command, std::optional<QString> user) {
        QuarnStatus doc = document();
        doc.services = {DiscoveredService{8000, QStringLiteral("python"), 4711, QStringLiteral("vllm"), command, user,
                                          std::nullopt},
                        DiscoveredService{8000, QStringLiteral("python"), 4711, std::nullopt, QStringLiteral("second"),
                                          std::nullopt, std::nullopt}};
        return doc;
    };
    const QString id = QStringLiteral("8000-python-4711");
    const struct {
        const char* name;
        std::optional<QuarnStatus> document;
        QString id;
        ServiceStatus expected;
    } cases[] = {
        {"no document", std::nullopt, id, status(State::unknown)},
        {"not listed", with(std::nullopt, std::nullopt), QStringLiteral("8000-python-1"), status(State::unknown)},
        {"port alone (the first match counts)", with(std::nullopt, std::nullopt), id,
         status(State::up, QStringLiteral("port 8000"))},
        {"empty command and user", with(QString(), QString()), id, status(State::up, QStringLiteral("port 8000"))},
        {"long command cut at 40, root left out", with(longCommand, QStringLiteral("root")), id,
         status(State::up, QStringLiteral("port 8000 · python -m vllm.entrypoints.openai.api_se…"))},
        {"40 characters exactly stay whole", with(longCommand.left(40), QStringLiteral("0")), id,
         status(State::up, QStringLiteral("port 8000 · ") + longCommand.left(40))},
        {"another user", with(QStringLiteral("ollama serve"), QStringLiteral("student1")), id,
         status(State::up, QStringLiteral("port 8000 · ollama serve · by student1"))},
        {"a cut never splits an accent", with(QString(39, u'x') + QStringLiteral("e\u0301tail"), std::nullopt), id,
         status(State::up, QStringLiteral("port 8000 · ") + QString(39, u'x') + QStringLiteral("e\u0301…"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeReadings::fromDiscovered(c.id, c.document), c.expected) << c.name;
}

} // namespace
