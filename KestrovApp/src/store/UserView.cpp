#include "store/UserView.h"

#include "store/SnapshotScoping.h"

namespace kestrov {

AppSnapshot UserView::scope(const AppSnapshot& snapshot, const QString& username)
{
    ++m_scopings;
    return scoped(snapshot, username);
}

AppSnapshot UserView::snapshot(const AppSnapshot& current, const QString& username)
{
    if (!m_snapshot || m_snapshot->username != username)
        m_snapshot = ScopedSnapshot{username, scope(current, username)};
    return m_snapshot->view;
}

QList<AppSnapshot> UserView::history(const SnapshotHistory& history, const QString& username)
{
    const QList<AppSnapshot>& samples = history.samples();
    const bool reusable = m_history && m_history->username == username
        && history.recorded() - m_history->recorded <= static_cast<quint64>(samples.size());
    if (!reusable)
        m_history = ScopedHistory{username, history.recorded() - static_cast<quint64>(samples.size()), {}};

    // The samples recorded since the last read are the last ones; the oldest beyond them have gone.
    const auto fresh = static_cast<qsizetype>(history.recorded() - m_history->recorded);
    for (qsizetype i = samples.size() - fresh; i < samples.size(); ++i)
        m_history->samples.append(scope(samples[i], username));
    m_history->samples.remove(0, m_history->samples.size() - samples.size());
    m_history->recorded = history.recorded();
    return m_history->samples;
}

} // namespace kestrov
