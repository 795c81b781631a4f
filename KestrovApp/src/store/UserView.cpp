#include "store/UserView.h"

#include "store/SnapshotScoping.h"

namespace kestrov {

AppSnapshot UserView::scope(const AppSnapshot& snapshot, const QString& username, const QSet<QUuid>& relatedRuns)
{
    ++m_scopings;
    return scoped(snapshot, username, relatedRuns);
}

void UserView::keepRunsInView()
{
    QSet<QUuid> inView;
    for (const TrainingRun& run : m_snapshot->view.runs)
        inView.insert(run.id);
    for (const AppSnapshot& sample : m_history->samples) {
        for (const TrainingRun& run : sample.runs)
            inView.insert(run.id);
    }
    m_relatedRuns.intersect(inView);
}

void UserView::followUser(const QString& username)
{
    if (username == m_runsUser)
        return;
    m_runsUser = username;
    m_relatedRuns.clear();
}

AppSnapshot UserView::snapshot(const AppSnapshot& current, const QString& username)
{
    followUser(username);
    if (!m_snapshot || m_snapshot->username != username) {
        m_snapshot = ScopedSnapshot{username, scope(current, username, {})};
        for (const TrainingRun& run : m_snapshot->view.runs)
            m_relatedRuns.insert(run.id);
    }
    return m_snapshot->view;
}

QList<AppSnapshot>
UserView::history(const SnapshotHistory& history, const AppSnapshot& current, const QString& username)
{
    // The current snapshot's runs are known before its sample is scoped.
    snapshot(current, username);
    const QList<AppSnapshot>& samples = history.samples();
    const bool reusable = m_history && m_history->username == username
        && history.recorded() - m_history->recorded <= static_cast<quint64>(samples.size());
    if (!reusable)
        m_history = ScopedHistory{username, history.recorded() - static_cast<quint64>(samples.size()), {}};

    // The samples recorded since the last read are the last ones; the oldest beyond them have gone.
    const auto fresh = static_cast<qsizetype>(history.recorded() - m_history->recorded);
    for (qsizetype i = samples.size() - fresh; i < samples.size(); ++i)
        m_history->samples.append(scope(samples[i], username, m_relatedRuns));
    m_history->samples.remove(0, m_history->samples.size() - samples.size());
    m_history->recorded = history.recorded();
    if (fresh > 0)
        keepRunsInView();
    return m_history->samples;
}

} // namespace kestrov
