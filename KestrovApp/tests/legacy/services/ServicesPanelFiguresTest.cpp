// What the services panel shows, from its inputs alone: the action gutter and its menu, the dot, the summary and
// the tooltip of a row, the model chip's text and menu, and the log strip's lines.
#include "QtPrinting.h"

#include "design/tokens/SystemPalette.h"
#include "legacy/services/ServicePanelSamples.h"
#include "screens/legacy/services/ServicesPanelFigures.h"

#include <ostream>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::ServicePanelSamples;
namespace Figures = kestrov::ServicesPanelFigures;
using State = ServiceStatus::State;

namespace {

struct GutterCase {
    const char* name;
    Service service;
    State state;
    bool inFlight;
    GutterPresentation presentation;
    const char* toolTip;
    QStringList menuLabels;
    QList<bool> menuDestructive;
};

std::ostream& operator<<(std::ostream& out, const GutterCase& c)
{
    return out << c.name;
}

// A service whose primary action in its state is not the first one offered.
Service primaryNotFirst()
{
    Service service = localJob();
    service.actions = {
        {QStringLiteral("Restart"), whenUp, ServiceCommand::restartLocalAgent(QStringLiteral("job")), false},
        {QStringLiteral("Stop"), whenUp, ServiceCommand::stopLocalAgent(QStringLiteral("job")), true},
        {QStringLiteral("Pick model"), whenUp, ServiceCommand::selectModel(std::nullopt), false},
    };
    return service;
}

class GutterOfARow : public ::testing::TestWithParam<GutterCase> { };

TEST_P(GutterOfARow, PresentsThePrimaryActionAndOffersTheOthers)
{
    const GutterCase& c = GetParam();
    const Figures::Gutter gutter = Figures::gutter(row(c.service, c.state), c.inFlight);
    EXPECT_EQ(gutter.presentation, c.presentation);
    EXPECT_EQ(gutter.toolTip, QString::fromUtf8(c.toolTip));
    QStringList labels;
    QList<bool> destructive;
    for (const Figures::MenuEntry& entry : gutter.menu) {
        labels << entry.label;
        destructive << entry.isDestructive;
    }
    EXPECT_EQ(labels, c.menuLabels);
    EXPECT_EQ(destructive, c.menuDestructive);
}

INSTANTIATE_TEST_SUITE_P(
    States,
    GutterOfARow,
    ::testing::Values(
        GutterCase{"OneAction",
                   localJob(),
                   State::down,
                   false,
                   GutterPresentation::button("play.fill", "Start", false),
                   "Start sondrel",
                   {},
                   {}},
        GutterCase{"ThreeActions",
                   localJob(),
                   State::up,
                   false,
                   GutterPresentation::button("stop.fill", "Stop", true),
                   "Stop sondrel — right-click for Restart/Kill",
                   {"Restart", "Kill"},
                   {false, true}},
        // The menu holds the first action, which is not the button's; a model choice has no entry of its own.
        GutterCase{"PrimaryNotFirst",
                   primaryNotFirst(),
                   State::up,
                   false,
                   GutterPresentation::button("stop.fill", "Stop", true),
                   "Stop sondrel — right-click for Restart/Pick model",
                   {"Restart"},
                   {false}},
        GutterCase{"InFlight", localJob(), State::up, true, GutterPresentation::busy(), "", {}, {}},
        GutterCase{"NoAction", bare(), State::up, false, GutterPresentation::placeholder(), "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GutterActions, PressingTheButtonRunsThePrimaryAction)
{
    const Figures::Gutter gutter = Figures::gutter(row(localJob(), State::up), false);
    ASSERT_TRUE(gutter.primary);
    EXPECT_EQ(gutter.primary->label, u"Stop");
    EXPECT_EQ(gutter.accessibleName, u"Stop sondrel");
}

TEST(GutterActions, AModelChoiceAloneIsAPlaceholder)
{
    Service service = bare();
    service.actions = {{QStringLiteral("Auto"), whenUp, ServiceCommand::selectModel(std::nullopt), true}};
    const Figures::Gutter gutter = Figures::gutter(row(service, State::up), false);
    EXPECT_EQ(gutter.presentation, GutterPresentation::placeholder());
    EXPECT_TRUE(gutter.toolTip.isEmpty());
}

struct ChipCase {
    const char* name;
    std::optional<QString> selectedId;
    const char* label;
};

std::ostream& operator<<(std::ostream& out, const ChipCase& c)
{
    return out << c.name;
}

const QList<GatewayModel> gatewayModels{
    {QStringLiteral("claude-quarn-kimi"), GatewayModelGroup::quarn, QStringLiteral("quarn-kimi")},
    {QStringLiteral("sonnet"), GatewayModelGroup::anthropic, QStringLiteral("sonnet")},
    {QStringLiteral("claude-quarn-qwen"), GatewayModelGroup::quarn, QStringLiteral("quarn-qwen")},
};

class ChipText : public ::testing::TestWithParam<ChipCase> { };

TEST_P(ChipText, NamesTheChosenModel)
{
    EXPECT_EQ(Figures::gatewayChipLabel(gatewayModels, GetParam().selectedId), QString::fromUtf8(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Choices,
                         ChipText,
                         ::testing::Values(ChipCase{"NoSelection", std::nullopt, "model…"},
                                           ChipCase{"KnownId", QStringLiteral("claude-quarn-qwen"), "quarn-qwen"},
                                           ChipCase{"UnknownId", QStringLiteral("gpt-oss:20b"), "gpt-oss:20b"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChipMenu, HasASectionPerGroupWithModelsInTheGroupsOrder)
{
    const QList<Figures::ChipSection> sections = Figures::chipSections(gatewayModels, QStringLiteral("sonnet"));
    ASSERT_EQ(sections.size(), 2); // no local Ollama model: no section for it
    EXPECT_EQ(sections[0].title, u"Quarn GPU");
    EXPECT_EQ(sections[1].title, u"Anthropic");
    ASSERT_EQ(sections[0].entries.size(), 2);
    EXPECT_EQ(sections[0].entries[0].text, u"   quarn-kimi");
    EXPECT_EQ(sections[0].entries[1].text, u"   quarn-qwen");
    EXPECT_EQ(sections[0].entries[1].model, gatewayModels[2]);
    ASSERT_EQ(sections[1].entries.size(), 1);
    EXPECT_EQ(sections[1].entries[0].text, u"✓ sonnet");
}

TEST(ChipMenu, IsEmptyWithoutModels)
{
    EXPECT_TRUE(Figures::chipSections({}, QStringLiteral("sonnet")).isEmpty());
}

TEST(LogStrip, KeepsTheNewestEightLinesInOrder)
{
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("line %1").arg(i);
    const QStringList shown = Figures::stripLines(twelve);
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown.first(), u"line 5");
    EXPECT_EQ(shown.last(), u"line 12");
    EXPECT_EQ(Figures::stripLines(twelve.mid(0, 3)), twelve.mid(0, 3));
}

TEST(LogStrip, HeaderSaysWhetherTheActionRuns)
{
    EXPECT_EQ(Figures::stripHeader(true), (Figures::StripHeader{QStringLiteral("live logs"), Figures::accent()}));
    EXPECT_EQ(Figures::stripHeader(false),
              (Figures::StripHeader{QStringLiteral("last action"), SystemPalette::secondaryLabel}));
}

struct DotCase {
    State state;
    bool inFlight;
    QColor color;
};

std::ostream& operator<<(std::ostream& out, const DotCase& c)
{
    return out << int(c.state) << (c.inFlight ? " in flight" : "");
}

class StatusDot : public ::testing::TestWithParam<DotCase> { };

TEST_P(StatusDot, IsColouredByStateUnlessInFlight)
{
    EXPECT_EQ(Figures::dotColor(GetParam().state, GetParam().inFlight), GetParam().color);
}

QColor halfAccent()
{
    QColor color = Figures::accent();
    color.setAlphaF(0.55f);
    return color;
}

INSTANTIATE_TEST_SUITE_P(States,
                         StatusDot,
                         ::testing::Values(DotCase{State::up, false, SystemPalette::green},
                                           DotCase{State::down, false, SystemPalette::red},
                                           DotCase{State::unknown, false, SystemPalette::secondaryLabel},
                                           DotCase{State::down, true, halfAccent()}));

TEST(RowTexts, SummaryIsWorkingWhileInFlightElseTheStatusSummary)
{
    const ServiceStatus status{State::up, QStringLiteral("12 turns"), std::nullopt};
    EXPECT_EQ(Figures::summary(status, true), (Figures::Summary{QStringLiteral("working..."), Figures::accent()}));
    EXPECT_EQ(Figures::summary(status, false),
              (Figures::Summary{QStringLiteral("12 turns"), SystemPalette::secondaryLabel}));
    EXPECT_EQ(Figures::summary(ServiceStatus{State::up, std::nullopt, std::nullopt}, false), std::nullopt);
}

TEST(RowTexts, TooltipIsTheErrorElseTheName)
{
    EXPECT_EQ(Figures::rowToolTip(row(localJob(), State::down, std::nullopt, QStringLiteral("HTTP 502"))), u"HTTP 502");
    EXPECT_EQ(Figures::rowToolTip(row(localJob(), State::up)), u"sondrel");
}

TEST(RowTexts, OpeningTheAddressIsAPrimaryActionOfNoState)
{
    const QUrl url(QStringLiteral("http://127.0.0.1:8767/a b"));
    const ServiceAction open = Figures::openAction(url);
    EXPECT_EQ(open.label, u"Open");
    EXPECT_TRUE(open.showWhen.isEmpty());
    EXPECT_TRUE(open.isPrimary);
    EXPECT_EQ(open.command, ServiceCommand::openURL(url));
    EXPECT_EQ(Figures::openToolTip(url), u"Open http://127.0.0.1:8767/a%20b");
}

} // namespace
