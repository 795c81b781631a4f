#include "events/LabDanthEvent.h"

#include <QHashFunctions>

namespace kestrov {

namespace {

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, 1, *value) : ::qHash(0, seed);
}

} // namespace

size_t qHash(const LabDanthEvent& event, size_t seed)
{
    seed = qHashMulti(seed, event.id, int(event.kind), event.serverName);
    seed = hashOptional(event.runID, seed);
    seed = hashOptional(event.runName, seed);
    seed = hashOptional(event.owner, seed);
    seed = qHashMulti(seed, event.timestamp, int(event.severity), event.title, event.summary, event.context.size());
    for (auto it = event.context.begin(); it != event.context.end(); ++it)
        seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}

} // namespace kestrov
