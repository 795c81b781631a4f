#pragma once

#include "recipes/ResolvedTerminalRecipe.h"
#include "recipes/TerminalRecipeContext.h"

#include <QList>

namespace kestrov {

// The terminal's seventeen ready-made commands and the filling of their placeholders.
namespace TerminalRecipeCatalog {

// Every recipe, in rail order (also the order within each category).
const QList<TerminalRecipe>& all();

QList<TerminalRecipe> recipes(TerminalRecipeCategory category);

// Fills each "<...>" placeholder the context has a value for, left to right in one pass. A value
// made only of characters no shell treats specially goes in as it is, any other single-quoted; a
// server path keeps a leading "~" or "~/" as the home folder ("$HOME").
// Placeholders without a value stay in the command as written and are listed.
ResolvedTerminalRecipe resolve(const TerminalRecipe& recipe, const TerminalRecipeContext& context);

} // namespace TerminalRecipeCatalog

} // namespace kestrov
