#include "recipes/ResolvedTerminalRecipe.h"

#include <QHashFunctions>

namespace kestrov {

bool ResolvedTerminalRecipe::autoExecutes() const
{
    return recipe.impact == TerminalRecipeImpact::readOnly && unresolvedTokens.isEmpty() && !quotedValues
        && !optionLikeValues;
}

size_t qHash(const ResolvedTerminalRecipe& r, size_t seed)
{
    seed = qHashMulti(seed, r.recipe, r.command);
    seed = qHashRange(r.unresolvedTokens.begin(), r.unresolvedTokens.end(), seed);
    return qHashMulti(seed, r.quotedValues, r.optionLikeValues);
}

} // namespace kestrov
