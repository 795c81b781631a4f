#include "screens/inference/InferencePageFigures.h"

#include "design/tokens/ODColor.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

ServerConfig server(const char* name, std::optional<QString> managerPath, bool enabled = true)
{
    ServerConfig config;
    config.name = QString::fromUtf8(name);
    config.host = config.name;
    config.inferenceManagerPath = std::move(managerPath);
    config.isEnabled = enabled;
    return config;
}

std::optional<QString> nameOf(const std::optional<ServerConfig>& config)
{
    return config ? std::optional(config->name) : std::nullopt;
}

TEST(InferencePageFigures, ThePrimaryServerIsTheActiveOneWhenItCanBeDrivenElseTheFirstThatCan)
{
    const ServerConfig plain = server("plain", std::nullopt);
    const ServerConfig blank = server("blank", QStringLiteral("  \t"));
    const ServerConfig capable = server("capable", QStringLiteral("/opt/mgr"));
    const ServerConfig other = server("other", QStringLiteral("/opt/mgr"));
    const ServerConfig disabled = server("disabled", QStringLiteral("/opt/mgr"), false);

    EXPECT_EQ(nameOf(InferencePageFigures::primaryServer(other, {capable, other})), u"other");
    // An active server without a manager path, and a second record with one.
    EXPECT_EQ(nameOf(InferencePageFigures::primaryServer(plain, {plain, capable})), u"capable");
    // A path of white space alone does not count.
    EXPECT_EQ(nameOf(InferencePageFigures::primaryServer(blank, {blank, plain, other})), u"other");
    // Only a disabled record can be driven: it is the primary server all the same.
    EXPECT_EQ(nameOf(InferencePageFigures::primaryServer(plain, {plain, disabled})), u"disabled");
    EXPECT_EQ(InferencePageFigures::primaryServer(plain, {plain, blank}), std::nullopt);
    EXPECT_EQ(InferencePageFigures::primaryServer(std::nullopt, {}), std::nullopt);
}

TEST(InferencePageFigures, TheHeadingNamesTheGatewaysStateInItsColourWithTheSnapshotsClock)
{
    const QDateTime at(QDate(2026, 3, 4), QTime(9, 5, 7), QTimeZone::systemTimeZone());
    const struct {
        ServiceStatus::State state;
        const char* text;
        QColor color;
    } cases[] = {
        {ServiceStatus::State::up, "gateway online · 09:05:07", ODColor::tealSoft},
        {ServiceStatus::State::down, "gateway offline · 09:05:07", ODColor::red},
        {ServiceStatus::State::unknown, "gateway checking… · 09:05:07", ODColor::textTertiary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InferencePageFigures::heading(c.state, at), (ODInferenceHeading{QString::fromUtf8(c.text), c.color}));
    }
}

TEST(InferencePageFigures, TheGatewayStateIsTheGatewayRowsAndUnknownWithoutOne)
{
    Service gateway;
    gateway.id = QStringLiteral("gateway");
    Service sondrel;
    sondrel.id = QStringLiteral("sondrel");
    QList<ODServiceRow> rows = InferencePageFigures::unprobedRows({sondrel, gateway});
    EXPECT_EQ(InferencePageFigures::gatewayState(rows), ServiceStatus::State::unknown);
    rows[0].status.state = ServiceStatus::State::down;
    rows[1].status.state = ServiceStatus::State::up;
    EXPECT_EQ(InferencePageFigures::gatewayState(rows), ServiceStatus::State::up);
    EXPECT_EQ(InferencePageFigures::gatewayState(rows.mid(0, 1)), ServiceStatus::State::unknown);
}

TEST(InferencePageFigures, PortLabelsByHowTheServiceIsProbed)
{
    const struct {
        Service::Kind kind;
        const char* label;
    } cases[] = {
        {Service::Kind::http(QUrl(QStringLiteral("http://127.0.0.1:8767/api/health")), std::nullopt), ":8767"},
        {Service::Kind::http(QUrl(QStringLiteral("http://127.0.0.1:4000/health")), std::nullopt), ":4000"},
        {Service::Kind::http(QUrl(QStringLiteral("http://127.0.0.1/health")), std::nullopt), "—"},
        {Service::Kind::sshSystemdUser(QStringLiteral("quarn"), QStringLiteral("agent.service")), "ssh"},
        {Service::Kind::fromStatus(QStringLiteral("vllm"), QStringLiteral("vLLM")), "—"},
        {Service::Kind::discovered(QStringLiteral("11434-ollama-7")), "—"},
    };
    for (const auto& c : cases) {
        Service service;
        service.kind = c.kind;
        EXPECT_EQ(InferencePageFigures::portLabel(service), QString::fromUtf8(c.label)) << c.label;
    }
}

TEST(InferencePageFigures, ATileShowsPortStateAndLatencyAndOnlyTheGatewayUpBreathes)
{
    Service gateway;
    gateway.id = QStringLiteral("gateway");
    gateway.displayName = QStringLiteral("gateway (:4000)");
    gateway.kind = Service::Kind::http(QUrl(QStringLiteral("http://127.0.0.1:4000/health")), std::nullopt);
    Service agent;
    agent.id = QStringLiteral("quarn-agent");
    agent.displayName = QStringLiteral("quarn-agent");
    agent.kind = Service::Kind::sshSystemdUser(QStringLiteral("quarn"), QStringLiteral("agent"));

    const ODServiceTileFigures unprobed = InferencePageFigures::tile({gateway.id, gateway, {}, std::nullopt});
    EXPECT_EQ(unprobed.portLine, u":4000 · unknown");
    EXPECT_EQ(unprobed.probeLine, u"probe —");
    EXPECT_EQ(unprobed.dotColor, ODColor::textDim);
    EXPECT_FALSE(unprobed.pulsing);
    EXPECT_EQ(unprobed.toolTip, u"Open gateway (:4000) detail");

    const ODServiceTileFigures up
        = InferencePageFigures::tile({gateway.id, gateway, {ServiceStatus::State::up, std::nullopt, std::nullopt}, 0});
    EXPECT_EQ(up.portLine, u":4000 · up");
    EXPECT_EQ(up.probeLine, u"probe 0ms");
    EXPECT_EQ(up.dotColor, ODColor::green);
    EXPECT_TRUE(up.pulsing);

    const ODServiceTileFigures agentUp
        = InferencePageFigures::tile({agent.id, agent, {ServiceStatus::State::up, std::nullopt, std::nullopt}, 41});
    EXPECT_EQ(agentUp.portLine, u"ssh · up");
    EXPECT_EQ(agentUp.probeLine, u"probe 41ms");
    EXPECT_FALSE(agentUp.pulsing);
    const ODServiceTileFigures agentDown = InferencePageFigures::tile(
        {agent.id, agent, {ServiceStatus::State::down, std::nullopt, QStringLiteral("inactive")}, 7});
    EXPECT_EQ(agentDown.portLine, u"ssh · down");
    EXPECT_EQ(agentDown.dotColor, ODColor::red);
}

TEST(InferencePageFigures, ModelFamiliesByTheFirstKeywordGroupThatMatches)
{
    const struct {
        const char* text;
        const char* icon;
        QColor tint;
    } cases[] = {
        {"Qwen2.5-VL 72B", "eye", ODColor::purple},
        {"docling OCR", "eye", ODColor::purple},
        {"Foundation-Security 8B", "lock.shield", ODColor::red},
        {"WhiteRabbitNeo", "lock.shield", ODColor::red},
        {"Qwen2.5 Coder 32B", "curlybraces", ODColor::amber},
        {"vision chat", "eye", ODColor::purple},
        {"Llama chat", "text.bubble", ODColor::blue},
        {"Llama 3.1 70B", "brain", ODColor::teal},
        {"", "brain", ODColor::teal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InferencePageFigures::odModelFamily(QString::fromUtf8(c.text)),
                  (ODModelFamily{QString::fromUtf8(c.icon), c.tint}));
    }
}

TEST(InferencePageFigures, TheFootnoteTellsWhatIsServedAndTheTierOrElseTheTiersReason)
{
    const struct {
        bool running;
        std::optional<QString> model;
        std::optional<qint64> tier;
        std::optional<QString> reason;
        std::optional<QString> footnote;
    } cases[] = {
        {true, QStringLiteral("qwen-72b"), 2, QStringLiteral("why"), QStringLiteral("serving qwen-72b · tier 2")},
        {false, QStringLiteral("qwen-72b"), 2, QStringLiteral("why"), QStringLiteral("tier 2")},
        {true, QStringLiteral("qwen-72b"), std::nullopt, QStringLiteral("why"), QStringLiteral("serving qwen-72b")},
        {false, std::nullopt, std::nullopt, QStringLiteral("4 GPUs free"), QStringLiteral("4 GPUs free")},
        {false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {false, std::nullopt, std::nullopt, QString(), std::nullopt},
        {true, QString(), std::nullopt, QStringLiteral("why"), QStringLiteral("why")},
    };
    for (const auto& c : cases) {
        ModelManager manager;
        manager.running = c.running;
        manager.model = c.model;
        manager.tier = c.tier;
        manager.tierReason = c.reason;
        EXPECT_EQ(InferencePageFigures::footnote(manager), c.footnote)
            << c.footnote.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST(InferencePageFigures, TheSelectedProfilesChipIsTealAndTheOthersTakeTheirFamilyColour)
{
    ModelManager manager;
    manager.available = {{1, QStringLiteral("Coder"), QStringLiteral("qwen-coder"), QStringLiteral("fp8"), 2, true},
                         {2, QStringLiteral("General"), QStringLiteral("llama"), QStringLiteral("bf16"), 4, false}};
    manager.selectedProfile = 2;
    ODServedModelsFigures shown = InferencePageFigures::servedModels(manager);
    ASSERT_EQ(shown.rows.size(), 2);
    EXPECT_EQ(shown.rows[0].chipColor, ODColor::amber);
    EXPECT_EQ(shown.rows[0].tint, ODColor::amber);
    EXPECT_EQ(shown.rows[0].gpus, u"2 GPU");
    EXPECT_EQ(shown.rows[1].chipColor, ODColor::teal);
    EXPECT_EQ(shown.rows[1].tint, ODColor::teal);

    manager.selectedProfile.reset();
    shown = InferencePageFigures::servedModels(manager);
    EXPECT_EQ(shown.rows[0].chipColor, ODColor::amber);
    // No selection: the brain's teal is its family colour, not a mark.
    EXPECT_EQ(shown.rows[1].chipColor, ODColor::teal);

    // A manager without profiles shows the empty state, even while it serves a model.
    ModelManager serving;
    serving.running = true;
    serving.model = QStringLiteral("qwen");
    EXPECT_TRUE(InferencePageFigures::servedModels(serving).rows.isEmpty());
    EXPECT_TRUE(InferencePageFigures::servedModels(std::nullopt).rows.isEmpty());
}

TEST(InferencePageFigures, TheProbePeriodIsTheFloorOfSixSecondSteps)
{
    const auto at = [](qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); };
    EXPECT_EQ(InferencePageFigures::periodKey(at(0)), 0);
    EXPECT_EQ(InferencePageFigures::periodKey(at(5)), 0);
    EXPECT_EQ(InferencePageFigures::periodKey(at(6)), 1);
    EXPECT_EQ(InferencePageFigures::periodKey(at(1'800'000'003)), 300'000'000);
    EXPECT_EQ(InferencePageFigures::periodKey(at(-1)), -1);
    EXPECT_EQ(InferencePageFigures::periodKey(at(-6)), -1);
    EXPECT_EQ(InferencePageFigures::periodKey(at(-7)), -2);
}

TEST(InferencePageFigures, TheLogCardShowsTheErrorOverLinesAndAPlaceholderWithoutEither)
{
    const QList<ODLogLine> lines{{QStringLiteral("g-1"), QStringLiteral("12:00"), QStringLiteral("up"), {}}};
    const ODGatewayLogFigures error
        = InferencePageFigures::gatewayLog(lines, QStringLiteral("litellm"), QStringLiteral("gone"), false);
    EXPECT_EQ(error.header, u"GATEWAY LOG · litellm");
    EXPECT_EQ(error.content, ODGatewayLogFigures::Content::error);
    EXPECT_EQ(error.message, u"gone");
    EXPECT_TRUE(error.lines.isEmpty());

    const ODGatewayLogFigures shown = InferencePageFigures::gatewayLog(lines, {}, std::nullopt, true);
    EXPECT_EQ(shown.header, u"GATEWAY LOG · local gateway");
    EXPECT_EQ(shown.content, ODGatewayLogFigures::Content::lines);
    EXPECT_EQ(shown.lines, lines);
    EXPECT_TRUE(shown.loading);

    EXPECT_EQ(InferencePageFigures::gatewayLog({}, {}, std::nullopt, true).message, u"Loading gateway log…");
    EXPECT_EQ(InferencePageFigures::gatewayLog({}, {}, std::nullopt, false).message, u"No log output yet");
}

} // namespace
} // namespace kestrov
