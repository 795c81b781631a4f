#include "detectors/RunStartDetector.h"

#include "detectors/RunEventFacts.h"
#include "text/NumberText.h"

#include <algorithm>

namespace kestrov {

namespace {

bool isInference(const TrainingRun& run)
{
    const QString text = (run.name + u' ' + run.framework).toLower();
    return text.contains(u"inference") || text.contains(u"vllm") || text.contains(u"worker_tp");
}

LabDanthEvent startEvent(const TrainingRun& run, const QDateTime& now)
{
    const bool inference = isInference(run);
    const QString label = inference ? QStringLiteral("Inference") : QStringLiteral("Training");
    LabDanthEvent event = RunEventFacts::runEvent(LabDanthEventKind::runStart, LabDanthSeverity::info, run, now,
                                                  label + QStringLiteral(" started \u00B7 ") + run.name,
                                                  label
                                                      + QStringLiteral(" started on %1. VRAM %2/%3 GB, GPU %4%.")
                                                            .arg(run.serverName, wholeNumberText(run.vramUsedGB),
                                                                 wholeNumberText(run.vramTotalGB),
                                                                 wholeNumberText(run.gpuUtilization)));
    event.context = RunEventFacts::runContext(run);
    event.context.insert(QStringLiteral("isInference"), LabDanthEventValue::fromBool(inference));
    return event;
}

} // namespace

RunStartDetector::RunStartDetector(LabEventSink publish)
    : m_publish(std::move(publish))
{
}

// Runs are taken in snapshot order; a run listed twice is judged by its first entry.
void RunStartDetector::observe(const AppSnapshot& snapshot, const QList<TrainingRun>& unobserved)
{
    QSet<QUuid> ids;
    for (const QList<TrainingRun>* runs : {&snapshot.runs, &unobserved}) {
        for (const TrainingRun& run : *runs)
            ids.insert(run.id);
    }
    if (m_bootstrapped) {
        QSet<QUuid> judged;
        for (const TrainingRun& run : snapshot.runs) {
            if (m_seenRunIDs.contains(run.id) || judged.contains(run.id))
                continue;
            judged.insert(run.id);
            if (RunEventFacts::isActive(run.status))
                m_publish(startEvent(run, snapshot.timestamp));
        }
    }
    m_bootstrapped = true;
    m_seenRunIDs = std::move(ids);
}

} // namespace kestrov
