#include "recipes/TerminalRecipe.h"

#include <QHashFunctions>

namespace kestrov {

size_t qHash(const TerminalRecipe& r, size_t seed)
{
    return qHashMulti(seed, r.id, static_cast<int>(r.category), r.name, r.icon, r.commandTemplate,
                      static_cast<int>(r.impact), r.detail);
}

} // namespace kestrov
