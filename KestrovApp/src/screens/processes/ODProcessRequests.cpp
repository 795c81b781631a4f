#include "screens/processes/ODProcessRequests.h"
#include "concurrent/Chain.h"

#include <QTimer>

namespace kestrov {

ODProcessRequests::ODProcessRequests(Send send, std::chrono::milliseconds keep, QObject* parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_keep(keep)
{
}

std::optional<RemoteProcessTerminationResult> ODProcessRequests::lastResult(const QString& id) const
{
    const auto found = m_lastResults.constFind(id);
    return found == m_lastResults.cend() ? std::nullopt : std::optional(*found);
}

void ODProcessRequests::request(const ProcessStat& process, ODTerminationPath path)
{
    const QString id = process.id();
    if (m_terminating.contains(id))
        return;
    m_terminating.insert(id);
    // An older outcome goes at once, so the row shows the new request and nothing stale.
    m_lastResults.remove(id);
    chain(m_send(process, path))
        .then(this, [this, id](const RemoteProcessTerminationResult& result) { finished(id, result); })
        .onCanceled(this, [this, id] {
            // Only a store going away cancels; the row goes back to what its eligibility says.
            if (m_terminating.remove(id))
                emit changed();
        });
    // Last: the rows redrawn now may be the very caller, with `process` among what it owns.
    emit changed();
}

void ODProcessRequests::finished(const QString& id, const RemoteProcessTerminationResult& result)
{
    m_terminating.remove(id);
    m_lastResults.insert(id, result);
    emit changed();
    // Drops this outcome only: a later request's outcome stays its full time.
    QTimer::singleShot(m_keep, this, [this, id, result] {
        const auto stored = m_lastResults.constFind(id);
        if (stored == m_lastResults.cend() || *stored != result)
            return;
        m_lastResults.erase(stored);
        emit changed();
    });
}

} // namespace kestrov
