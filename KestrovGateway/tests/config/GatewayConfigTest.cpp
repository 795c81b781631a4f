#include "QtPrinting.h"
#include "TestFiles.h"
#include "support/RecordRules.h"

#include "config/GatewayConfig.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace kestrov;
using namespace kestrov::test;

namespace {

// Every key with a value other than its default.
QJsonObject customized()
{
    return QJsonObject{
        {"sondrelLaunchdLabel", "sondrel.service"},
        {"gatewayLaunchdLabel", "litellm.service"},
        {"switchShimLaunchdLabel", "shim.service"},
        {"sondrelStdoutLog", "/var/log/sondrel/out.log"},
        {"sondrelStderrLog", "/var/log/sondrel/err.log"},
        {"gatewayLitellmErrLog", "/var/log/quarn/litellm.err"},
        {"gatewayShimErrLog", "/var/log/quarn/shim.err"},
        {"gatewayPort", 4100},
        {"switchPort", 4110},
        {"sondrelPort", 8800},
        {"quarnHost", "quarn.lab.example"},
        {"quarnInferenceRoot", "/opt/inference"},
    };
}

std::vector<RecordCase> configRecords()
{
    // Every key is defaulted: missing or null, it reads (and is written back) as the default.
    const QJsonObject d = GatewayConfig::defaults().toJson();
    std::vector<FieldRule> fields;
    for (const char* key : {"sondrelLaunchdLabel", "gatewayLaunchdLabel", "switchShimLaunchdLabel", "sondrelStdoutLog",
                            "sondrelStderrLog", "gatewayLitellmErrLog", "gatewayShimErrLog", "gatewayPort",
                            "switchPort", "sondrelPort", "quarnHost", "quarnInferenceRoot"})
        fields.push_back(defaulted(key, d.value(QLatin1StringView(key))));
    return {{"GatewayConfig", recordCodec<GatewayConfig>(), customized(), fields}};
}

INSTANTIATE_TEST_SUITE_P(GatewayConfigRecords, RecordSamples, ::testing::ValuesIn(configRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(GatewayConfigRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(configRecords())),
                         fieldCaseName);

TEST(GatewayConfig, DefaultsAreTheReferenceSetUp)
{
    const GatewayConfig d = GatewayConfig::defaults();
    EXPECT_EQ(d.sondrelLaunchdLabel, u"com.orvanetti.sondrel");
    EXPECT_EQ(d.gatewayLaunchdLabel, u"com.quarn.litellm-gateway");
    EXPECT_EQ(d.switchShimLaunchdLabel, u"com.quarn.switch-shim");
    EXPECT_EQ(d.gatewayPort, 4000);
    EXPECT_EQ(d.switchPort, 4010);
    EXPECT_EQ(d.sondrelPort, 8767);
    EXPECT_EQ(d.quarnHost, u"quarn");
    EXPECT_EQ(d.gatewayLitellmErrLog, QDir::homePath() + QStringLiteral("/.config/quarn/logs/litellm.err"));
    EXPECT_EQ(d.gatewayShimErrLog, QDir::homePath() + QStringLiteral("/.config/quarn/logs/shim.err"));
    EXPECT_TRUE(d.sondrelStdoutLog.endsWith(u"/sondrel/ui-stdout.log")) << d.sondrelStdoutLog.toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(d.sondrelStderrLog));
    EXPECT_EQ(d.vllmLogTailCommand(), u"tail -n 400 /scratch/orvanetti/quarn-inference/logs/vllm.log");
    EXPECT_EQ(d.managerLogTailCommand(), u"tail -n 400 /scratch/orvanetti/quarn-inference/logs/manager.log");
    EXPECT_EQ(GatewayConfig::defaultURL().toLocalFile(),
              QDir::homePath() + QStringLiteral("/.oriv-danth/gateway.json"));
}

struct LoadCase {
    const char* name;
    std::optional<QByteArray> file; // none: no file at all
    bool decodes;
    GatewayConfig expected;
};

GatewayConfig with(void (*change)(GatewayConfig&))
{
    GatewayConfig config;
    change(config);
    return config;
}

class GatewayConfigLoad : public ::testing::TestWithParam<LoadCase> { };

TEST_P(GatewayConfigLoad, KeepsDefaultsForWhatTheFileLeavesOut)
{
    const LoadCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gateway.json"));
    if (c.file) {
        ASSERT_TRUE(test::writeFile(path, *c.file));
    }
    EXPECT_EQ(GatewayConfig::load(QUrl::fromLocalFile(path)), c.expected);
    if (c.file) {
        EXPECT_EQ(GatewayConfig::decode(*c.file).has_value(), c.decodes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    GatewayConfigLoad,
    ::testing::Values(
        LoadCase{"MissingFile", std::nullopt, false, {}},
        LoadCase{"EmptyObject", "{}", true, {}},
        LoadCase{"NullKeepsDefault", R"({"quarnHost": null})", true, {}},
        LoadCase{"OnePort", R"({"gatewayPort": 4100})", true, with([](GatewayConfig& c) { c.gatewayPort = 4100; })},
        LoadCase{"UnknownKeysIgnored", R"({"switchPort": 5000, "extra": true})", true,
                 with([](GatewayConfig& c) { c.switchPort = 5000; })},
        LoadCase{"EmptyTextIsAValue", R"({"quarnHost": ""})", true, with([](GatewayConfig& c) { c.quarnHost = ""; })},
        LoadCase{"OneBadMemberDropsThemAll", R"({"gatewayPort": "4100", "quarnHost": "other"})", false, {}},
        LoadCase{"FractionalPort", R"({"gatewayPort": 4100.5})", false, {}},
        LoadCase{"Array", R"([{"gatewayPort": 4100}])", false, {}},
        LoadCase{"PlainText", "gatewayPort=4100", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GatewayConfig, EncodesAllTwelveKeysAndReadsBack)
{
    const GatewayConfig config = *GatewayConfig::fromJson(customized());
    const QJsonObject encoded = config.toJson();
    EXPECT_EQ(encoded.size(), 12);
    EXPECT_EQ(GatewayConfig::decode(QJsonDocument(encoded).toJson()), config);
    EXPECT_EQ(GatewayConfig::defaults().toJson().size(), 12);
}

struct TailCase {
    const char* root;
    const char* vllmCommand;
};

class GatewayConfigTailCommand : public ::testing::TestWithParam<TailCase> { };

TEST_P(GatewayConfigTailCommand, QuotesTheRootButLetsTheServerExpandHome)
{
    GatewayConfig config;
    config.quarnInferenceRoot = QString::fromUtf8(GetParam().root);
    EXPECT_EQ(config.vllmLogTailCommand(), QString::fromUtf8(GetParam().vllmCommand));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         GatewayConfigTailCommand,
                         ::testing::Values(TailCase{"/opt/inference/", "tail -n 400 /opt/inference//logs/vllm.log"},
                                           TailCase{"~/inference", "tail -n 400 \"$HOME\"'/inference/logs/vllm.log'"},
                                           TailCase{"~/my inference",
                                                    "tail -n 400 \"$HOME\"'/my inference/logs/vllm.log'"},
                                           TailCase{"/srv/it's", "tail -n 400 '/srv/it'\\''s/logs/vllm.log'"},
                                           TailCase{"/srv/$(reboot)", "tail -n 400 '/srv/$(reboot)/logs/vllm.log'"},
                                           TailCase{"~", "tail -n 400 \"$HOME\"'/logs/vllm.log'"}));

// The command line as a POSIX shell runs it: the tilde reaches the home folder, and the rest of the
// root, however odd, is one literal folder name.
TEST(GatewayConfig, TailCommandReadsTheLogUnderAHostileRoot)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = QStringLiteral("inf 'q' $(touch pwned) `touch pwned2`; touch pwned3");
    ASSERT_TRUE(test::writeFile(home.filePath(folder + QStringLiteral("/logs/vllm.log")), "one\ntwo\n"));
    GatewayConfig config;
    config.quarnInferenceRoot = QStringLiteral("~/") + folder;

    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(home.path());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), config.vllmLogTailCommand()});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_EQ(shell.readAllStandardOutput(), "one\ntwo\n");
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
