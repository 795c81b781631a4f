#pragma once

#include "wire/WireEnum.h"

namespace kestrov {

// Whether a recipe changes anything on the server.
enum class TerminalRecipeImpact { readOnly, mutating };

template <>
struct EnumTable<TerminalRecipeImpact> {
    static constexpr std::array<EnumCase<TerminalRecipeImpact>, 2> cases{{
        {TerminalRecipeImpact::readOnly, "readOnly", "READ-ONLY"},
        {TerminalRecipeImpact::mutating, "mutating", "MUTATING"},
    }};
};

// The badge text: "READ-ONLY" or "MUTATING".
inline QString label(TerminalRecipeImpact impact)
{
    return title(impact);
}

} // namespace kestrov
