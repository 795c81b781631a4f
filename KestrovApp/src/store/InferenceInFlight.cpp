#include "store/InferenceInFlight.h"

namespace kestrov {

std::optional<bool> InferenceInFlight::expectedRunning(const QString& name) const
{
    const auto found = m_pending.constFind(name);
    return found == m_pending.cend() ? std::nullopt : std::optional(found->expectRunning);
}

quint64 InferenceInFlight::mark(const QString& name, bool expectRunning)
{
    const quint64 token = ++m_lastToken;
    m_names.insert(name);
    m_pending.insert(name, Pending{expectRunning, token});
    return token;
}

bool InferenceInFlight::clear(const QString& name, quint64 token)
{
    const auto found = m_pending.constFind(name);
    if (found == m_pending.cend() || found->token != token)
        return false;
    remove(name);
    return true;
}

bool InferenceInFlight::settle(const AppSnapshot& snapshot)
{
    bool cleared = false;
    for (const QString& name : QSet<QString>(m_names)) {
        const std::optional<ModelManager> manager = snapshot.modelManager(name);
        if (manager && manager->running == m_pending.value(name).expectRunning) {
            remove(name);
            cleared = true;
        }
    }
    return cleared;
}

void InferenceInFlight::remove(const QString& name)
{
    m_names.remove(name);
    m_pending.remove(name);
}

} // namespace kestrov
