#include "store/SnapshotHistory.h"

#include "store/SnapshotTrimming.h"

namespace kestrov {

void SnapshotHistory::record(const AppSnapshot& snapshot)
{
    m_samples.append(SnapshotTrimming::historySample(snapshot));
    ++m_recorded;
    if (m_samples.size() > limit)
        m_samples.remove(0, m_samples.size() - limit);
}

} // namespace kestrov
