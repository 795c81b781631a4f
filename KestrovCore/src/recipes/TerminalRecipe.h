#pragma once

#include "recipes/TerminalRecipeCategory.h"
#include "recipes/TerminalRecipeImpact.h"

#include <QString>

namespace kestrov {

// One ready-made shell command of the terminal's rail. The command may hold placeholders such as
// "<user>" that TerminalRecipeCatalog::resolve fills.
struct TerminalRecipe {
    QString id; // unique within the catalogue
    TerminalRecipeCategory category = TerminalRecipeCategory::gpu;
    QString name;
    QString icon; // the name of a symbol image
    QString commandTemplate;
    TerminalRecipeImpact impact = TerminalRecipeImpact::readOnly;
    QString detail;

    bool operator==(const TerminalRecipe&) const = default;
};

size_t qHash(const TerminalRecipe& recipe, size_t seed = 0);

} // namespace kestrov
