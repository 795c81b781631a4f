// The recipe rail's figures as tables: the chips of a send record, the tooltip, the badges, the row's background,
// the header's note and the catalogue in category order.
#include "screens/terminal/ODTerminalRailFigures.h"
#include "design/tokens/ODColor.h"
#include "recipes/TerminalRecipeCatalog.h"
#include "screens/terminal/ODTerm.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace ODTerminalRailRules;

namespace {

const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

struct StatusCase {
    const char* name;
    std::optional<ODRecipeSend> send;
    const char* text;
    QColor tint;
    const char* hits;
    const char* age;
};

class RailStatus : public testing::TestWithParam<StatusCase> { };

TEST_P(RailStatus, TellsWhatHappenedToTheLastSend)
{
    EXPECT_EQ(statusText(GetParam().send), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(statusTint(GetParam().send), GetParam().tint);
    EXPECT_EQ(hitsText(GetParam().send), QString::fromUtf8(GetParam().hits));
    EXPECT_EQ(ageText(GetParam().send, now), QString::fromUtf8(GetParam().age));
}

INSTANTIATE_TEST_SUITE_P(Sends,
                         RailStatus,
                         testing::Values(StatusCase{"neverSent", std::nullopt, "Idle", ODColor::textDim, "0 hits", "—"},
                                         StatusCase{"ran", ODRecipeSend{now, true, 1}, "Sent", ODColor::green, "1 hits",
                                                    "0s ago"},
                                         StatusCase{"typed", ODRecipeSend{now.addSecs(-720), false, 3}, "Typed",
                                                    ODColor::amber, "3 hits", "12 min ago"}),
                         [](const auto& info) { return std::string(info.param.name); });

ResolvedTerminalRecipe resolvedOf(const QString& id, const TerminalRecipeContext& context)
{
    for (const TerminalRecipe& recipe : TerminalRecipeCatalog::all()) {
        if (recipe.id == id)
            return TerminalRecipeCatalog::resolve(recipe, context);
    }
    ADD_FAILURE() << "no recipe " << id.toStdString();
    return {};
}

TEST(RailHelpText, SaysWhatToFillInAndWhetherAClickRunsIt)
{
    TerminalRecipeContext context;
    context.username = QStringLiteral("ana");

    const ResolvedTerminalRecipe snapshot = resolvedOf(QStringLiteral("gpu.snapshot"), context);
    EXPECT_EQ(helpText(snapshot),
              QStringLiteral("The single most frequent line in the lab's shell history.\nnvidia-smi\nRuns on click."));

    // One placeholder left: the project of the log path.
    const ResolvedTerminalRecipe tail = resolvedOf(QStringLiteral("logs.tailRun"), context);
    EXPECT_EQ(helpText(tail).split(u'\n'),
              (QStringList{tail.recipe.detail, QStringLiteral("tail -f /scratch/ana/<proj>/logs/*.log"),
                           QStringLiteral("Fill in <proj> before running."),
                           QStringLiteral("Typed at the prompt — press Return to run.")}));

    // Two left, in the order they first appear in the command.
    const ResolvedTerminalRecipe restart = resolvedOf(QStringLiteral("inference.restart"), context);
    EXPECT_TRUE(helpText(restart).contains(u"\nFill in <path>, <python> before running.\n"));

    const ResolvedTerminalRecipe stop = resolvedOf(QStringLiteral("processes.stop"), context);
    EXPECT_TRUE(
        helpText(stop).endsWith(u"\nFill in <pids> before running.\nTyped at the prompt — press Return to run."));
}

TEST(RailBadges, ReadOnlyIsOutlinedTealAndMutatingFilledRed)
{
    const ODTerminalImpactLook readOnly = impactLook(TerminalRecipeImpact::readOnly);
    EXPECT_EQ(readOnly.badge, u"READ-ONLY");
    EXPECT_EQ(readOnly.badgeText, ODColor::tealSoft);
    EXPECT_EQ(readOnly.badgeFill, ODColor::withOpacity(ODColor::tealSoft, 0.1));
    EXPECT_EQ(readOnly.badgeOutline, ODColor::withOpacity(ODColor::tealSoft, 0.32));
    const ODTerminalImpactLook mutating = impactLook(TerminalRecipeImpact::mutating);
    EXPECT_EQ(mutating.badge, u"MUTATING");
    EXPECT_EQ(mutating.badgeText, ODColor::textBright);
    EXPECT_EQ(mutating.badgeFill, ODColor::red);
    EXPECT_EQ(mutating.badgeOutline, std::nullopt);
}

struct BackgroundCase {
    const char* name;
    TerminalRecipeImpact impact;
    bool flashed;
    bool hovering;
    bool enabled;
    QColor expected;
};

class RailRowBackground : public testing::TestWithParam<BackgroundCase> { };

TEST_P(RailRowBackground, FlashWinsThenHoverOnEnabledRowsOnly)
{
    EXPECT_EQ(rowBackground(GetParam().impact, GetParam().flashed, GetParam().hovering, GetParam().enabled),
              GetParam().expected);
}

using Impact = TerminalRecipeImpact;
INSTANTIATE_TEST_SUITE_P(
    Rows,
    RailRowBackground,
    testing::Values(BackgroundCase{"flashedReadOnly", Impact::readOnly, true, true, true,
                                   ODColor::withOpacity(ODColor::tealSoft, 0.18)},
                    BackgroundCase{"flashedMutating", Impact::mutating, true, false, false,
                                   ODColor::withOpacity(ODColor::red, 0.18)},
                    BackgroundCase{"hoveredEnabled", Impact::readOnly, false, true, true, ODTerm::rowHover},
                    BackgroundCase{"hoveredDisabled", Impact::readOnly, false, true, false, QColor(Qt::transparent)},
                    BackgroundCase{"restingEnabled", Impact::mutating, false, false, true, QColor(Qt::transparent)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RailFigures, ListTheCatalogueByCategoryWithTheSendsAndTheState)
{
    TerminalRecipeContext context;
    context.username = QStringLiteral("ana");
    const QHash<QString, ODRecipeSend> sends{{QStringLiteral("gpu.watch"), ODRecipeSend{now.addSecs(-5), true, 2}}};

    const ODTerminalRailFigures idle = make(context, ODTerminalState::closed(0), sends, std::nullopt, now);
    EXPECT_EQ(idle.note, u"session Idle — press Start");
    EXPECT_EQ(idle.noteColor, ODColor::textDim);
    QStringList titles;
    QStringList counts;
    qsizetype rows = 0;
    for (const ODTerminalRailSection& section : idle.sections) {
        titles << section.look.title;
        counts << section.countText;
        rows += section.rows.size();
        for (const ODTerminalRecipeRowFigures& row : section.rows) {
            EXPECT_FALSE(row.enabled);
            EXPECT_EQ(row.categoryColor, section.look.color);
        }
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("GPU"), QStringLiteral("INFERENCE"), QStringLiteral("PROCESSES"),
                           QStringLiteral("LOGS"), QStringLiteral("NETWORK")}));
    EXPECT_EQ(counts,
              (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("3"),
                           QStringLiteral("3")}));
    EXPECT_EQ(rows, 17);
    const ODTerminalRecipeRowFigures& watch = idle.sections.first().rows.at(1);
    EXPECT_EQ(watch.id, u"gpu.watch");
    EXPECT_EQ(watch.statusText, u"Sent");
    EXPECT_EQ(watch.ageText, u"5s ago");
    EXPECT_EQ(watch.hitsText, u"2 hits");

    const ODTerminalRailFigures live = make(context, ODTerminalState::live(), sends, QStringLiteral("gpu.watch"), now);
    EXPECT_EQ(live.note, u"click to type into the session");
    EXPECT_EQ(live.noteColor, ODColor::tealSoft);
    EXPECT_TRUE(live.sections.first().rows.at(1).flashed);
    EXPECT_FALSE(live.sections.first().rows.at(0).flashed);
    EXPECT_TRUE(live.sections.last().rows.last().enabled);
}

} // namespace
