#include "store/UserRunNotices.h"

namespace kestrov {

void UserRunNotices::observe(const QString& username, const AppSnapshot& view, const QSet<QUuid>& watchedRuns)
{
    if (username != m_username) {
        m_username = username;
        m_runs.clear();
    }
    m_runs.intersect(watchedRuns);
    for (const TrainingRun& run : view.runs)
        m_runs.insert(run.id);
}

bool UserRunNotices::concerns(const LabDanthEvent& event) const
{
    return !event.runID || m_runs.contains(*event.runID);
}

} // namespace kestrov
