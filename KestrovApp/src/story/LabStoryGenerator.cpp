#include "story/LabStoryGenerator.h"

#include "ai/AIInvoker.h"
#include "concurrent/Chain.h"
#include "story/LabStoryChapter.h"

#include <QUuid>

namespace kestrov {

LabStoryGenerator::LabStoryGenerator(
    LabStoryStore& store, SnapshotProvider snapshotProvider, Ask ask, Clock clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_snapshotProvider(std::move(snapshotProvider))
    , m_ask(ask ? std::move(ask) : Ask([](const QString& prompt) { return AIInvoker::invoke(prompt); }))
    , m_clock(std::move(clock))
{
}

void LabStoryGenerator::handle(const LabDanthEvent& event)
{
    if (event.kind != LabDanthEventKind::snapshotMilestone)
        return;
    const std::optional<Capture> capture = m_snapshotProvider ? m_snapshotProvider() : std::nullopt;
    if (!capture)
        return;
    // Everything but the narrative comes from the moment of the milestone, not of the answer.
    const std::optional<double> covered = LabStoryChapter::bytesCoveredMB(event);
    const QJsonObject aggregate
        = LabStoryChapter::aggregate(event.serverName, capture->snapshot, capture->history, covered, m_clock());
    LabStoryEntry entry;
    entry.serverName = event.serverName;
    entry.kind = LabDanthEventKind::snapshotMilestone;
    entry.timestamp = event.timestamp;
    entry.title = LabStoryChapter::title(event.serverName, covered);
    entry.bytesCoveredMB = covered;
    for (const TrainingRun& run : LabStoryChapter::serverRuns(capture->snapshot, event.serverName))
        entry.runIDs.append(run.id);
    if (const std::optional<QByteArray> chart
        = LabStoryChapter::windowChartPNG(LabStoryChapter::window(capture->history), event.serverName))
        entry.chartPNGBase64 = QString::fromLatin1(chart->toBase64());

    // A continuation bound to the generator is dropped with it: a chapter answered after it is gone appends nothing.
    chain(m_ask(LabStoryChapter::prompt(LabStoryChapter::aggregateJson(aggregate))))
        .then(this, [this, entry, aggregate](const std::optional<QString>& answer) mutable {
            entry.id = QUuid::createUuid();
            if (answer) {
                entry.narrative = *answer;
                entry.aiSource = QStringLiteral("claude-or-gemini");
            } else {
                entry.narrative = LabStoryChapter::fallbackNarrative(aggregate, m_store.filePath());
                entry.aiSource = QStringLiteral("fallback");
            }
            m_store.append(entry);
        });
}

} // namespace kestrov
