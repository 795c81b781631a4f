#include "screens/terminal/ODTerminalRailFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "recipes/TerminalRecipeCatalog.h"
#include "screens/terminal/ODTerm.h"

namespace kestrov::ODTerminalRailRules {

ODTerminalCategoryLook categoryLook(TerminalRecipeCategory category)
{
    const QString upper = title(category).toUpper();
    switch (category) {
    case TerminalRecipeCategory::gpu:
        return {upper, QStringLiteral("memorychip.fill"), ODColor::teal};
    case TerminalRecipeCategory::inference:
        return {upper, QStringLiteral("brain"), ODColor::violet};
    case TerminalRecipeCategory::processes:
        return {upper, QStringLiteral("cpu"), ODColor::orange};
    case TerminalRecipeCategory::logs:
        return {upper, QStringLiteral("text.alignleft"), ODColor::blue};
    case TerminalRecipeCategory::network:
        return {upper, QStringLiteral("network"), ODColor::purple};
    }
    return {upper, QString(), ODColor::textTertiary};
}

ODTerminalImpactLook impactLook(TerminalRecipeImpact impact)
{
    if (impact == TerminalRecipeImpact::readOnly)
        return {label(impact), ODColor::tealSoft, ODColor::withOpacity(ODColor::tealSoft, 0.1),
                ODColor::withOpacity(ODColor::tealSoft, 0.32), ODColor::withOpacity(ODColor::tealSoft, 0.18)};
    return {label(impact), ODColor::textBright, ODColor::red, std::nullopt, ODColor::withOpacity(ODColor::red, 0.18)};
}

QString statusText(const std::optional<ODRecipeSend>& send)
{
    if (!send)
        return QStringLiteral("Idle");
    return send->executed ? QStringLiteral("Sent") : QStringLiteral("Typed");
}

QColor statusTint(const std::optional<ODRecipeSend>& send)
{
    if (!send)
        return ODColor::textDim;
    return send->executed ? ODColor::green : ODColor::amber;
}

QString helpText(const ResolvedTerminalRecipe& resolved)
{
    QStringList lines{resolved.recipe.detail, resolved.command};
    if (!resolved.unresolvedTokens.isEmpty())
        lines << QStringLiteral("Fill in ") + resolved.unresolvedTokens.join(QStringLiteral(", "))
                + QStringLiteral(" before running.");
    lines << (resolved.autoExecutes() ? QStringLiteral("Runs on click.")
                                      : QStringLiteral("Typed at the prompt — press Return to run."));
    return lines.join(u'\n');
}

QColor rowBackground(TerminalRecipeImpact impact, bool flashed, bool hovering, bool enabled)
{
    if (flashed)
        return impactLook(impact).flashFill;
    if (hovering && enabled)
        return ODTerm::rowHover;
    return Qt::transparent;
}

QString hitsText(const std::optional<ODRecipeSend>& send)
{
    return QString::number(send ? send->hits : 0) + QStringLiteral(" hits");
}

QString ageText(const std::optional<ODRecipeSend>& send, const QDateTime& now)
{
    return send ? ODFmt::ago(send->at, now) : ODFmt::dash.toString();
}

ODTerminalRailFigures make(const TerminalRecipeContext& context,
                           const ODTerminalState& state,
                           const QHash<QString, ODRecipeSend>& sends,
                           const std::optional<QString>& flashedRecipeID,
                           const QDateTime& now)
{
    const bool live = state.kind == ODTerminalState::Kind::live;
    ODTerminalRailFigures figures;
    figures.note
        = live ? QStringLiteral("click to type into the session") : QStringLiteral("session Idle — press Start");
    figures.noteColor = live ? ODColor::tealSoft : ODColor::textDim;
    for (const auto& entry : EnumTable<TerminalRecipeCategory>::cases) {
        const TerminalRecipeCategory category = entry.value;
        const QList<TerminalRecipe> recipes = TerminalRecipeCatalog::recipes(category);
        ODTerminalRailSection section{category, categoryLook(category), QString::number(recipes.size()), {}};
        for (const TerminalRecipe& recipe : recipes) {
            const ResolvedTerminalRecipe resolved = TerminalRecipeCatalog::resolve(recipe, context);
            const std::optional<ODRecipeSend> send
                = sends.contains(recipe.id) ? std::optional(sends.value(recipe.id)) : std::nullopt;
            section.rows.append({
                .id = recipe.id,
                .name = recipe.name,
                .icon = recipe.icon,
                .categoryColor = section.look.color,
                .command = resolved.command,
                .impact = impactLook(recipe.impact),
                .statusText = statusText(send),
                .statusTint = statusTint(send),
                .ageText = ageText(send, now),
                .hitsText = hitsText(send),
                .helpText = helpText(resolved),
                .enabled = live,
                .flashed = flashedRecipeID == recipe.id,
                .resolved = resolved,
            });
        }
        figures.sections.append(section);
    }
    return figures;
}

} // namespace kestrov::ODTerminalRailRules
