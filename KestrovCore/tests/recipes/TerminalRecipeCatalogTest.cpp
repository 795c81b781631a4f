#include "support/ShellProbe.h"

#include "json/JsonCodec.h"
#include "recipes/TerminalRecipeCatalog.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::ShellProbe;

namespace {

const TerminalRecipe& recipe(const char* id)
{
    for (const TerminalRecipe& r : TerminalRecipeCatalog::all()) {
        if (r.id == QLatin1StringView(id))
            return r;
    }
    ADD_FAILURE() << "no recipe " << id;
    static const TerminalRecipe none;
    return none;
}

TerminalRecipeContext context(const QString& user = QStringLiteral("u1"),
                              std::optional<QString> path = QStringLiteral("/opt/mm"),
                              std::optional<QString> python = QStringLiteral("/opt/mm/.venv/bin/python"),
                              qint64 port = 8765)
{
    return {user, std::move(path), std::move(python), port};
}

TEST(TerminalRecipeCatalog, SeventeenRecipesInRailOrder)
{
    QStringList ids;
    for (const TerminalRecipe& r : TerminalRecipeCatalog::all())
        ids << r.id;
    EXPECT_EQ(ids,
              (QStringList{"gpu.snapshot", "gpu.watch", "gpu.telemetry", "gpu.computeApps", "inference.health",
                           "inference.restart", "inference.select", "processes.grepUser", "processes.topByCPU",
                           "processes.stop", "processes.forceStop", "logs.tailRun", "logs.agentJournal",
                           "logs.restartAgent", "network.sockets", "network.who", "network.lastLogins"}));
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 17);
}

TEST(TerminalRecipeCatalog, CategoriesHoldTheirRecipesInOrder)
{
    EXPECT_EQ(allCases<TerminalRecipeCategory>(),
              (QList<TerminalRecipeCategory>{TerminalRecipeCategory::gpu, TerminalRecipeCategory::inference,
                                             TerminalRecipeCategory::processes, TerminalRecipeCategory::logs,
                                             TerminalRecipeCategory::network}));
    const QList<std::pair<TerminalRecipeCategory, qsizetype>> counts{{TerminalRecipeCategory::gpu, 4},
                                                                     {TerminalRecipeCategory::inference, 3},
                                                                     {TerminalRecipeCategory::processes, 4},
                                                                     {TerminalRecipeCategory::logs, 3},
                                                                     {TerminalRecipeCategory::network, 3}};
    for (const auto& [category, count] : counts)
        EXPECT_EQ(TerminalRecipeCatalog::recipes(category).size(), count) << rawValue(category).toStdString();
    const auto network = TerminalRecipeCatalog::recipes(TerminalRecipeCategory::network);
    ASSERT_EQ(network.size(), 3);
    EXPECT_EQ(network[0].id, u"network.sockets");
    EXPECT_EQ(network[1].id, u"network.who");
    EXPECT_EQ(network[2].id, u"network.lastLogins");
}

TEST(TerminalRecipeCatalog, TitlesLabelsAndWireTexts)
{
    EXPECT_EQ(title(TerminalRecipeCategory::gpu), u"GPU");
    EXPECT_EQ(title(TerminalRecipeCategory::processes), u"Processes");
    EXPECT_EQ(rawValue(TerminalRecipeCategory::network), u"network");
    EXPECT_EQ(label(TerminalRecipeImpact::readOnly), u"READ-ONLY");
    EXPECT_EQ(label(TerminalRecipeImpact::mutating), u"MUTATING");
    EXPECT_EQ(JsonCodec<TerminalRecipeImpact>::read(QJsonValue(QStringLiteral("readOnly")), {}),
              TerminalRecipeImpact::readOnly);
    EXPECT_FALSE(JsonCodec<TerminalRecipeImpact>::read(QJsonValue(QStringLiteral("READ-ONLY")), {}));
    EXPECT_EQ(JsonCodec<TerminalRecipeCategory>::write(TerminalRecipeCategory::logs),
              QJsonValue(QStringLiteral("logs")));
}

TEST(TerminalRecipeCatalog, RecipesKeepTheirExactTexts)
{
    const TerminalRecipe& top = recipe("processes.topByCPU");
    EXPECT_EQ(top.commandTemplate,
              u"ps -u <user> -o pid=,ppid=,stat=,pcpu=,pmem=,etime=,rss=,comm=,args= --sort=-pcpu | head -n 30");
    EXPECT_EQ(top.name, u"Top processes by CPU");
    EXPECT_EQ(top.icon, u"list.number");
    EXPECT_EQ(top.impact, TerminalRecipeImpact::readOnly);
    EXPECT_EQ(recipe("gpu.computeApps").detail,
              QString::fromUtf8("Which pid owns which GPU megabytes \xE2\x80\x94 the input to a kill."));
    EXPECT_EQ(recipe("processes.forceStop").commandTemplate, u"sudo kill -9 <pids>");
    EXPECT_EQ(recipe("processes.forceStop").impact, TerminalRecipeImpact::mutating);
}

TEST(TerminalRecipeContext, ValuesOfThePlaceholders)
{
    const TerminalRecipeContext c = context(QStringLiteral("  u1 \n"), QStringLiteral(" /opt/mm "), std::nullopt, 9000);
    EXPECT_EQ(c.value(u"<user>"), QStringLiteral("u1"));
    EXPECT_EQ(c.value(u"<path>"), QStringLiteral("/opt/mm"));
    EXPECT_EQ(c.value(u"<python>"), std::nullopt);
    EXPECT_EQ(c.value(u"<port>"), QStringLiteral("9000"));
    EXPECT_EQ(c.value(u"<profile>"), std::nullopt);
    EXPECT_EQ(c.value(u"<USER>"), std::nullopt);
    EXPECT_EQ(c.value(u"user"), std::nullopt);
    EXPECT_EQ(context(QStringLiteral("   ")).value(u"<user>"), std::nullopt);
    EXPECT_EQ(context({}, QStringLiteral(" ")).value(u"<path>"), std::nullopt);
}

struct ResolveCase {
    const char* label;
    const char* id;
    TerminalRecipeContext context;
    QString command;
    QStringList unresolved;
    bool autoExecutes;
};

class TerminalRecipeResolve : public ::testing::TestWithParam<ResolveCase> { };

TEST_P(TerminalRecipeResolve, FillsAndDecidesWhetherToRun)
{
    const ResolveCase& c = GetParam();
    const ResolvedTerminalRecipe resolved = TerminalRecipeCatalog::resolve(recipe(c.id), c.context);
    EXPECT_EQ(resolved.recipe, recipe(c.id));
    EXPECT_EQ(resolved.command, c.command);
    EXPECT_EQ(resolved.unresolvedTokens, c.unresolved);
    EXPECT_EQ(resolved.autoExecutes(), c.autoExecutes);
}

const QString restartLine
    = QStringLiteral("cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager down ; "
                     "sleep 1 ; cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager up");

INSTANTIATE_TEST_SUITE_P(
    Recipes,
    TerminalRecipeResolve,
    ::testing::Values(
        ResolveCase{"SnapshotRunsAtOnce", "gpu.snapshot", context(), QStringLiteral("nvidia-smi"), {}, true},
        ResolveCase{"HealthTakesThePort",
                    "inference.health",
                    context({}, {}, {}, 9000),
                    QStringLiteral("curl -fsS http://127.0.0.1:9000/healthz"),
                    {},
                    true},
        ResolveCase{"BlankUserStaysAPlaceholder",
                    "processes.grepUser",
                    context(QStringLiteral("  ")),
                    QStringLiteral("ps aux | grep <user>"),
                    {QStringLiteral("<user>")},
                    false},
        ResolveCase{"GrepUser", "processes.grepUser", context(), QStringLiteral("ps aux | grep u1"), {}, true},
        ResolveCase{"TailLeavesTheProject",
                    "logs.tailRun",
                    context(),
                    QStringLiteral("tail -f /scratch/u1/<proj>/logs/*.log"),
                    {QStringLiteral("<proj>")},
                    false},
        ResolveCase{"RestartIsCompleteButMutating", "inference.restart", context(), restartLine, {}, false},
        ResolveCase{"RestartWithoutPathListsItOnce",
                    "inference.restart",
                    context(QStringLiteral("u1"), std::nullopt),
                    QStringLiteral("cd <path> && /opt/mm/.venv/bin/python -m model_manager.manager down ; sleep 1 ; "
                                   "cd <path> && /opt/mm/.venv/bin/python -m model_manager.manager up"),
                    {QStringLiteral("<path>")},
                    false},
        ResolveCase{
            "SelectAlwaysLacksTheProfile",
            "inference.select",
            context(),
            QStringLiteral("cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager select <profile> ; ")
                + restartLine,
            {QStringLiteral("<profile>")},
            false},
        ResolveCase{"SelectWithNothingSet",
                    "inference.select",
                    context(QStringLiteral("u1"), std::nullopt, std::nullopt),
                    QStringLiteral("cd <path> && <python> -m model_manager.manager select <profile> ; cd <path> && "
                                   "<python> -m model_manager.manager down ; sleep 1 ; cd <path> && <python> -m "
                                   "model_manager.manager up"),
                    {QStringLiteral("<path>"), QStringLiteral("<python>"), QStringLiteral("<profile>")},
                    false},
        ResolveCase{"StopNeedsPids",
                    "processes.stop",
                    context(),
                    QStringLiteral("sudo kill <pids>"),
                    {QStringLiteral("<pids>")},
                    false},
        ResolveCase{"UserNeedingQuotesIsQuotedAndNotRun",
                    "processes.grepUser",
                    context(QStringLiteral("u1; reboot")),
                    QStringLiteral("ps aux | grep 'u1; reboot'"),
                    {},
                    false},
        ResolveCase{"QuotedUserInsideAPath",
                    "logs.tailRun",
                    context(QStringLiteral("o'neil")),
                    QStringLiteral("tail -f /scratch/'o'\\''neil'/<proj>/logs/*.log"),
                    {QStringLiteral("<proj>")},
                    false},
        ResolveCase{"QuotedPathInAMutatingRecipe",
                    "inference.restart",
                    context(QStringLiteral("u1"), QStringLiteral("/srv/mm dir"), QStringLiteral("/usr/bin/python3")),
                    QStringLiteral("cd '/srv/mm dir' && /usr/bin/python3 -m model_manager.manager down ; sleep 1 ; "
                                   "cd '/srv/mm dir' && /usr/bin/python3 -m model_manager.manager up"),
                    {},
                    false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TerminalRecipeResolve, QuotedValueStopsAReadOnlyRecipeFromRunning)
{
    const auto plain = TerminalRecipeCatalog::resolve(recipe("processes.topByCPU"), context());
    EXPECT_FALSE(plain.quotedValues);
    EXPECT_TRUE(plain.autoExecutes());
    const auto quoted = TerminalRecipeCatalog::resolve(recipe("processes.topByCPU"), context(QStringLiteral("a b")));
    EXPECT_TRUE(quoted.quotedValues);
    EXPECT_TRUE(quoted.unresolvedTokens.isEmpty());
    EXPECT_FALSE(quoted.autoExecutes());
    EXPECT_NE(plain, quoted);
}

// A monitored user that starts with "-" is an option to grep and ps however it is quoted: the line waits for
// the user's Return.
TEST(TerminalRecipeResolve, AValueThatStartsWithADashStopsAReadOnlyRecipeFromRunning)
{
    for (const char* id : {"processes.grepUser", "processes.topByCPU"}) {
        for (const QString& user : {QStringLiteral("-v"), QStringLiteral("--help"), QStringLiteral("-e x")}) {
            const auto resolved = TerminalRecipeCatalog::resolve(recipe(id), context(user));
            ASSERT_TRUE(resolved.unresolvedTokens.isEmpty()) << id;
            EXPECT_TRUE(resolved.optionLikeValues) << id << ' ' << user.toStdString();
            EXPECT_FALSE(resolved.autoExecutes()) << id << ' ' << user.toStdString();
        }
        const auto plain = TerminalRecipeCatalog::resolve(recipe(id), context(QStringLiteral("a-b")));
        EXPECT_FALSE(plain.optionLikeValues) << id;
        EXPECT_TRUE(plain.autoExecutes()) << id;
    }
}

// The same words the inference manager's own commands use, so the typed line reaches the same folder.
TEST(TerminalRecipeResolve, ServerPathsFromTheHomeKeepTheHome)
{
    const auto restart = TerminalRecipeCatalog::resolve(
        recipe("inference.restart"),
        context(QStringLiteral("u1"), QStringLiteral(" ~/mm "), QStringLiteral("~/mm/.venv/bin/python")));
    const QString manager
        = QStringLiteral("cd \"$HOME\"'/mm' && \"$HOME\"'/mm/.venv/bin/python' -m model_manager.manager ");
    EXPECT_EQ(restart.command, manager + QStringLiteral("down ; sleep 1 ; ") + manager + QStringLiteral("up"));
    EXPECT_TRUE(restart.quotedValues);
    EXPECT_FALSE(restart.autoExecutes());
    // A user name is no path: its tilde stays a character.
    EXPECT_EQ(TerminalRecipeCatalog::resolve(recipe("processes.grepUser"), context(QStringLiteral("~"))).command,
              u"ps aux | grep '~'");
}

struct TemplateCase {
    const char* label;
    QString commandTemplate;
    QString command;
    QStringList unresolved;
};

class TerminalRecipeTemplate : public ::testing::TestWithParam<TemplateCase> { };

TEST_P(TerminalRecipeTemplate, IsFilledInOnePass)
{
    TerminalRecipe r = recipe("gpu.snapshot");
    r.commandTemplate = GetParam().commandTemplate;
    const auto resolved = TerminalRecipeCatalog::resolve(r, context());
    EXPECT_EQ(resolved.command, GetParam().command);
    EXPECT_EQ(resolved.unresolvedTokens, GetParam().unresolved);
}

INSTANTIATE_TEST_SUITE_P(
    Templates,
    TerminalRecipeTemplate,
    ::testing::Values(
        TemplateCase{"OpenWithoutCloseStaysAsItIs", QStringLiteral("echo a<b"), QStringLiteral("echo a<b"), {}},
        TemplateCase{"InnerOpenBelongsToOnePlaceholder",
                     QStringLiteral("x <a <user> y"),
                     QStringLiteral("x <a <user> y"),
                     {QStringLiteral("<a <user>")}},
        TemplateCase{"RepeatsListedOnce",
                     QStringLiteral("<q> <user> <q> <r>"),
                     QStringLiteral("<q> u1 <q> <r>"),
                     {QStringLiteral("<q>"), QStringLiteral("<r>")}},
        TemplateCase{"AdjacentPlaceholders", QStringLiteral("<user><port>"), QStringLiteral("u18765"), {}},
        TemplateCase{"CloseWithoutOpenIsText", QStringLiteral("a > b"), QStringLiteral("a > b"), {}},
        TemplateCase{"Empty", QString(), QString(), {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TerminalRecipeContext, AValueThatLooksLikeAPlaceholderIsNotFilled)
{
    TerminalRecipe r = recipe("gpu.snapshot");
    r.commandTemplate = QStringLiteral("echo <user>");
    const auto resolved = TerminalRecipeCatalog::resolve(r, context(QStringLiteral("<port>")));
    EXPECT_EQ(resolved.command, u"echo '<port>'");
    EXPECT_TRUE(resolved.unresolvedTokens.isEmpty());
}

TEST(TerminalRecipesInARealShell, HostileUserReachesPsAsOneArgument)
{
    ShellProbe probe;
    ASSERT_TRUE(probe.isValid());
    const QStringList users{QStringLiteral("$(touch dollar)"), QStringLiteral("`touch tick`"),
                            QStringLiteral("x; touch semi"), QStringLiteral("a'b\ntouch newline"),
                            QStringLiteral("u1 | touch pipe")};
    for (const QString& user : users) {
        const auto resolved = TerminalRecipeCatalog::resolve(recipe("processes.topByCPU"), context(user));
        EXPECT_FALSE(resolved.autoExecutes());
        auto outcome = probe.run(resolved.command, {QStringLiteral("ps"), QStringLiteral("head")});
        ASSERT_EQ(outcome.calls.size(), 2) << user.toStdString();
        // The two sides of the pipe run at once, so either may record first.
        if (outcome.calls[0].program != u"ps")
            std::swap(outcome.calls[0], outcome.calls[1]);
        EXPECT_EQ(outcome.calls[0],
                  (ShellProbe::Call{QStringLiteral("ps"),
                                    {QStringLiteral("-u"), user, QStringLiteral("-o"),
                                     QStringLiteral("pid=,ppid=,stat=,pcpu=,pmem=,etime=,rss=,comm=,args="),
                                     QStringLiteral("--sort=-pcpu")}}));
        EXPECT_EQ(outcome.calls[1],
                  (ShellProbe::Call{QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("30")}}));
    }
    EXPECT_EQ(probe.strayFiles().join(u'/').toStdString(), "");
}

} // namespace
