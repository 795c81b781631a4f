#include "screens/inference/controls/ControlsFigures.h"

#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

ModelManager manager(bool running)
{
    ModelManager m;
    m.serverName = u"quarn"_s;
    m.running = running;
    return m;
}

TEST(ControlsFigures, TheStateNoteTakesTheFirstRuleThatApplies)
{
    const auto with = [](bool running, std::optional<QString> model, std::optional<QString> configured,
                         std::optional<QString> reason) {
        ModelManager m = manager(running);
        m.model = std::move(model);
        m.configuredModel = std::move(configured);
        m.tierReason = std::move(reason);
        return std::optional(m);
    };
    const struct {
        std::optional<ModelManager> manager;
        std::optional<QString> note;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {with(true, u"qwen"_s, u"llama"_s, u"why"_s), u"serving qwen"_s},
        {with(true, u""_s, u"llama"_s, u"why"_s), u"configured llama · not running"_s},
        {with(false, u"qwen"_s, u"llama"_s, u"why"_s), u"configured llama · not running"_s},
        {with(false, u"qwen"_s, u""_s, u"tier 2: one GPU free"_s), u"tier 2: one GPU free"_s},
        {with(false, std::nullopt, std::nullopt, u""_s), std::nullopt},
        {with(true, std::nullopt, std::nullopt, std::nullopt), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ControlsFigures::stateNote(c.manager), c.note);
    }
}

TEST(ControlsFigures, RowsAreEnabledAndDimmedByBusyAndDownloadedAndAutoIsSelectedWithoutAProfile)
{
    ModelManager m = manager(true);
    m.available
        = {{1, u"Coder"_s, u"qwen-coder"_s, u"fp8"_s, 2, true}, {2, u"Vision"_s, u"qwen-vl"_s, u"bf16"_s, 4, false}};
    const struct {
        bool busy;
        std::optional<qint64> selected;
        QList<bool> enabled;
        QList<qreal> opacity;
        QList<bool> marked;
    } cases[] = {
        {false, std::nullopt, {true, true, false}, {1, 1, 0.55}, {true, false, false}},
        {false, 1, {true, true, false}, {1, 1, 0.55}, {false, true, false}},
        {true, 2, {false, false, false}, {0.6, 0.6, 0.6}, {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy);
        m.selectedProfile = c.selected;
        const QList<ODRegistryRow> rows = ControlsFigures::registryRows(m, c.busy);
        ASSERT_EQ(rows.size(), 3);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].enabled, c.enabled[i]) << i;
            EXPECT_EQ(rows[i].opacity, c.opacity[i]) << i;
            EXPECT_EQ(rows[i].selected, c.marked[i]) << i;
        }
    }
    const QList<ODRegistryRow> rows = ControlsFigures::registryRows(m, false);
    EXPECT_EQ(rows[0].name, u"Auto");
    EXPECT_EQ(rows[0].icon, u"wand.and.stars");
    EXPECT_EQ(rows[0].precision, std::nullopt);
    EXPECT_EQ(rows[1].profile, 1);
    EXPECT_EQ(rows[1].icon, u"curlybraces");
    EXPECT_EQ(rows[1].tint, ODColor::amber);
    EXPECT_EQ(rows[1].gpus, u"2 GPU"_s);
    EXPECT_EQ(rows[2].icon, u"eye");
    EXPECT_FALSE(rows[2].downloaded);

    // Without a manager: only "Auto", and it is the one selected.
    const QList<ODRegistryRow> alone = ControlsFigures::registryRows(std::nullopt, false);
    ASSERT_EQ(alone.size(), 1);
    EXPECT_TRUE(alone[0].selected);
}

TEST(ControlsFigures, AProfileNumberedZeroIsMarkedOnlyWhenZeroIsTheSelection)
{
    ModelManager m = manager(false);
    m.available = {{0, u"Zero"_s, u"z"_s, u"fp8"_s, 1, true}, {1, u"One"_s, u"o"_s, u"fp8"_s, 1, true}};
    const struct {
        std::optional<qint64> selected;
        QList<bool> marked; // Auto, profile 0, profile 1
    } cases[] = {
        {std::nullopt, {true, false, false}},
        {0, {false, true, false}},
        {1, {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected ? std::to_string(*c.selected) : std::string("none"));
        m.selectedProfile = c.selected;
        const QList<ODRegistryRow> rows = ControlsFigures::registryRows(m, false);
        ASSERT_EQ(rows.size(), 3);
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].selected, c.marked[i]) << i;
    }
}

TEST(ControlsFigures, ProfilesSharingANumberEachGetARowAndAreAllMarkedWhenItIsSelected)
{
    ModelManager m = manager(false);
    m.available = {{3, u"A"_s, u"a"_s, u"fp8"_s, 1, true},
                   {3, u"B"_s, u"b"_s, u"fp8"_s, 1, true},
                   {4, u"C"_s, u"c"_s, u"fp8"_s, 1, true}};
    m.selectedProfile = 3;
    const QList<ODRegistryRow> rows = ControlsFigures::registryRows(m, false);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].name, u"A");
    EXPECT_EQ(rows[2].name, u"B");
    EXPECT_TRUE(rows[1].selected);
    EXPECT_TRUE(rows[2].selected);
    EXPECT_FALSE(rows[3].selected);
    EXPECT_FALSE(rows[0].selected);
}

TEST(ControlsFigures, TheRegistryScrollsOnlyWhenItsEstimateExceedsItsBox)
{
    EXPECT_EQ(ControlsFigures::registryEstimate(10), 407);
    EXPECT_FALSE(ControlsFigures::registryScrolls(10));
    EXPECT_EQ(ControlsFigures::registryEstimate(12), 481);
    EXPECT_TRUE(ControlsFigures::registryScrolls(12));
    EXPECT_FALSE(ControlsFigures::registryScrolls(0));
}

TEST(ControlsFigures, BusyFromTheCardsOwnWaitOrTheStoresInFlightName)
{
    const QSet<QString> inFlight{u"quarn"_s};
    EXPECT_FALSE(ControlsFigures::isBusy(false, {}, u"quarn"_s));
    EXPECT_TRUE(ControlsFigures::isBusy(true, {}, u"quarn"_s));
    EXPECT_TRUE(ControlsFigures::isBusy(false, inFlight, u"quarn"_s));
    EXPECT_FALSE(ControlsFigures::isBusy(false, inFlight, u"other"_s));
}

TEST(ControlsFigures, TheHeaderAndFootnoteFollowTheManagerAndTheLastResult)
{
    ServerConfig server;
    server.name = u"quarn"_s;
    server.host = u"quarn.lab"_s;
    const ODVLLMHeader stopped = ControlsFigures::header(server, std::nullopt);
    EXPECT_EQ(stopped.server, u"quarn · quarn.lab");
    EXPECT_EQ(stopped.statusWord, u"STOPPED");
    EXPECT_EQ(stopped.statusColor, ODColor::textDim);
    EXPECT_EQ(stopped.startStopLabel, u"start");
    EXPECT_EQ(stopped.startStopTint, ODColor::teal);
    const ODVLLMHeader running = ControlsFigures::header(server, manager(true));
    EXPECT_EQ(running.statusWord, u"RUNNING");
    EXPECT_EQ(running.statusColor, ODColor::green);
    EXPECT_EQ(running.startStopLabel, u"stop");
    EXPECT_EQ(running.startStopTint, ODColor::red);

    ModelManager serving = manager(true);
    serving.model = u"qwen"_s;
    EXPECT_EQ(ControlsFigures::footnote(std::nullopt, serving),
              (ODVLLMFootnote{ODVLLMFootnote::Kind::note, u"serving qwen"_s, {}, ODColor::tealSoft}));
    EXPECT_EQ(ControlsFigures::footnote(ODInferenceResultLine{u"Inference control is admin-only."_s, true}, serving),
              (ODVLLMFootnote{ODVLLMFootnote::Kind::result, u"Inference control is admin-only."_s,
                              u"xmark.circle.fill"_s, ODColor::red}));
    EXPECT_EQ(ControlsFigures::footnote(ODInferenceResultLine{u"quarn: command sent"_s, false}, std::nullopt).symbol,
              u"checkmark.circle.fill");
    EXPECT_EQ(ControlsFigures::footnote(std::nullopt, std::nullopt).kind, ODVLLMFootnote::Kind::none);
}

TEST(ControlsFigures, ThresholdTextsRoundTheTemperatureTakeTheWholePercentAndShowADashWithoutANumber)
{
    EXPECT_EQ(ControlsFigures::temperatureText(82), u"82°C");
    EXPECT_EQ(ControlsFigures::percentText(15), u"15%");
    EXPECT_EQ(ControlsFigures::percentText(92), u"92%");
    EXPECT_EQ(ControlsFigures::temperatureText(40.6), u"41°C");
    EXPECT_EQ(ControlsFigures::percentText(15.9), u"15%");
    for (const double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        SCOPED_TRACE(odd);
        EXPECT_EQ(ControlsFigures::temperatureText(odd), u"—");
        EXPECT_EQ(ControlsFigures::percentText(odd), u"—");
    }
    const QList<ODThreshold>& all = ControlsFigures::thresholds();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].display(all[0].fallback), u"82°C");
    EXPECT_EQ(all[1].display(all[1].fallback), u"15%");
    EXPECT_EQ(all[2].display(all[2].fallback), u"92%");
    EXPECT_EQ((std::pair{all[0].minimum, all[0].maximum}), (std::pair{40.0, 100.0}));
    EXPECT_EQ((std::pair{all[1].minimum, all[1].maximum}), (std::pair{0.0, 100.0}));
}

TEST(ControlsFigures, AProminentButtonIsTintedAndAPlainOneKeepsItsHairline)
{
    EXPECT_EQ(ControlsFigures::buttonLook(ODColor::red, true),
              (ControlLook{ODColor::red, ODColor::withOpacity(ODColor::red, 0.1),
                           ODColor::withOpacity(ODColor::red, 0.4), 1}));
    EXPECT_EQ(ControlsFigures::buttonLook(ODColor::red, false),
              (ControlLook{ODColor::textTertiary, Qt::transparent, ODColor::hairline, 1}));
}

} // namespace
} // namespace kestrov
