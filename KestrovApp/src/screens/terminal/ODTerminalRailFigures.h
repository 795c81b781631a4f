#pragma once

#include "recipes/ResolvedTerminalRecipe.h"
#include "recipes/TerminalRecipeContext.h"
#include "screens/terminal/ODRecipeSend.h"
#include "screens/terminal/ODTerminalState.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// How a category shows in its header and in its rows' icon tiles.
struct ODTerminalCategoryLook {
    QString title; // upper case
    QString symbol;
    QColor color;

    bool operator==(const ODTerminalCategoryLook&) const = default;
};

// How an impact shows: its badge and the row's flash.
struct ODTerminalImpactLook {
    QString badge;
    QColor badgeText;
    QColor badgeFill;
    std::optional<QColor> badgeOutline;
    QColor flashFill;

    bool operator==(const ODTerminalImpactLook&) const = default;
};

// One recipe row, its command filled from the screen's context and its chips from the controller's record.
struct ODTerminalRecipeRowFigures {
    QString id;
    QString name;
    QString icon;
    QColor categoryColor;
    QString command;
    ODTerminalImpactLook impact;
    QString statusText;
    QColor statusTint;
    QString ageText;
    QString hitsText;
    QString helpText;
    bool enabled = false;
    bool flashed = false;
    ResolvedTerminalRecipe resolved;

    bool operator==(const ODTerminalRecipeRowFigures&) const = default;
};

struct ODTerminalRailSection {
    TerminalRecipeCategory category = TerminalRecipeCategory::gpu;
    ODTerminalCategoryLook look;
    QString countText;
    QList<ODTerminalRecipeRowFigures> rows;

    bool operator==(const ODTerminalRailSection&) const = default;
};

struct ODTerminalRailFigures {
    QString note; // the header's right-hand text
    QColor noteColor;
    QList<ODTerminalRailSection> sections;

    bool operator==(const ODTerminalRailFigures&) const = default;
};

namespace ODTerminalRailRules {

inline constexpr qreal disabledOpacity = 0.42;

ODTerminalCategoryLook categoryLook(TerminalRecipeCategory category);
ODTerminalImpactLook impactLook(TerminalRecipeImpact impact);

// "Idle" never sent, "Sent" when the last send ran, "Typed" when it waits at the prompt; dim, green, amber.
QString statusText(const std::optional<ODRecipeSend>& send);
QColor statusTint(const std::optional<ODRecipeSend>& send);
// The tooltip: the detail, the filled command, the placeholders still to fill, and whether a click runs it.
QString helpText(const ResolvedTerminalRecipe& resolved);
// The flash fill while flashed, else the hover fill on a hovered enabled row, else clear.
QColor rowBackground(TerminalRecipeImpact impact, bool flashed, bool hovering, bool enabled);
QString hitsText(const std::optional<ODRecipeSend>& send);
QString ageText(const std::optional<ODRecipeSend>& send, const QDateTime& now);

ODTerminalRailFigures make(const TerminalRecipeContext& context,
                           const ODTerminalState& state,
                           const QHash<QString, ODRecipeSend>& sends,
                           const std::optional<QString>& flashedRecipeID,
                           const QDateTime& now);

} // namespace ODTerminalRailRules

} // namespace kestrov
