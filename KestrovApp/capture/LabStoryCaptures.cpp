#include "LabStoryCaptures.h"

#include "CapturePages.h"
#include "CaptureStage.h"
#include "design/controls/ODField.h"
#include "screens/story/ODLabStoryScreen.h"
#include "story/LabStoryStore.h"

namespace kestrov {

namespace {

// The lab story: without chapters; one chapter beside the newest lab events (long texts among them); and five
// chapters, the newest with the digest form open beside the four before it. Chapters only ever join the store,
// so these pictures are taken in this order.
void ensureChapters(TelemetryStore& store, qsizetype count)
{
    static const QStringList narratives{
        QStringLiteral("Overnight the lab stayed busy: bert-large finished its third epoch on gpu-lab-a while "
                       "resnet-sweep kept four GPUs near full memory. Nothing failed; one loader stalled for "
                       "twelve minutes around 03:10 and recovered on its own.\n\nBy morning 184 GB of "
                       "telemetry had come in, most of it from the two long training runs."),
        QStringLiteral("A quieter stretch: two short notebook sessions and an evaluation job. Power draw "
                       "fell to a third of the night's peak."),
        QStringLiteral("llama-finetune ran out of memory on GPU 2 twice before its batch size was halved; the "
                       "third attempt has held steady for an hour."),
    };
    LabStoryStore& stories = store.labStoryStore();
    const QList<LabDanthEventKind> kinds{LabDanthEventKind::snapshotMilestone, LabDanthEventKind::runFailed,
                                         LabDanthEventKind::runCompleted, LabDanthEventKind::anomalyOOM,
                                         LabDanthEventKind::runStart};
    while (stories.entries().size() < count) {
        const qsizetype number = stories.entries().size();
        LabStoryEntry entry;
        entry.id = QUuid::createUuidV5(QUuid(), QStringLiteral("chapter-%1").arg(number));
        entry.serverName = number % 2 ? QStringLiteral("gpu-lab-b") : QStringLiteral("gpu-lab-a");
        entry.kind = kinds[number % kinds.size()];
        entry.timestamp = CaptureStage::moment().addSecs(-3600 * (count - number - 1) - 600);
        entry.title = QStringLiteral("Lab snapshot %1 on %2").arg(number + 1).arg(entry.serverName);
        entry.narrative = narratives[number % narratives.size()];
        entry.bytesCoveredMB = number % 2 ? std::nullopt : std::optional(184320.4);
        entry.runIDs = {QUuid::createUuidV5(QUuid(), QStringLiteral("run-a")),
                        QUuid::createUuidV5(QUuid(), QStringLiteral("run-b"))};
        entry.aiSource = number % 2 ? QStringLiteral("fallback") : QStringLiteral("claude-or-gemini");
        stories.append(entry);
    }
}

ODStageContext labStoryEvents()
{
    struct Row {
        const char* id;
        AlertSeverity severity;
        const char* title;
        const char* message;
    };
    const QList<Row> rows{
        {"e1", AlertSeverity::critical, "GPU 3 fell off the bus", "Xid 79 on gpu-lab-a; the driver reset the device."},
        {"e2", AlertSeverity::warning, "Loss diverging on bert-large-with-a-very-long-run-name-for-the-timeline",
         "The loss rose 40 % over the last 200 steps and keeps climbing; the learning rate schedule may be too "
         "aggressive for the current batch size, or the data loader is serving a bad shard."},
        {"e3", AlertSeverity::info, "resnet-sweep started", "8 GPUs on gpu-lab-b."},
        {"e4", AlertSeverity::info, "Checkpoint written", "epoch 3 · 2.1 GB"},
    };
    ODStageContext context;
    context.snapshot.timestamp = CaptureStage::moment();
    qint64 minutes = 5;
    for (const Row& row : rows) {
        LabEvent event;
        event.id = QString::fromUtf8(row.id);
        event.timestamp = CaptureStage::moment().addSecs(-60 * minutes);
        event.severity = row.severity;
        event.title = QString::fromUtf8(row.title);
        event.message = QString::fromUtf8(row.message);
        event.serverName = QStringLiteral("gpu-lab-a");
        context.snapshot.labEvents << event;
        minutes += 17;
    }
    return context;
}

QWidget* labStoryPage(CaptureStage& stage, qsizetype chapters, bool formOpen)
{
    ensureChapters(stage.store(), chapters);
    auto* screen = new ODLabStoryScreen({stage.store(), stage.preferences(), [](AppSection) {}}, nullptr,
                                        [] { return CaptureStage::moment(); });
    if (formOpen) {
        screen->toggleForm();
        if (auto* field = screen->findChild<ODField*>(QStringLiteral("lab-story-recipients")))
            field->setText(QStringLiteral("ana@lab.example, bo@lab.example, group-leads@lab.example"));
    }
    return onOwnBackdrop(stage, screen, labStoryEvents());
}

} // namespace

QList<ScreenCapture> labStoryCaptures()
{
    return {
        {QStringLiteral("screen-lab-story-empty"), [](CaptureStage& stage) { return labStoryPage(stage, 0, false); }},
        {QStringLiteral("screen-lab-story-events"), [](CaptureStage& stage) { return labStoryPage(stage, 1, false); }},
        {QStringLiteral("screen-lab-story"), [](CaptureStage& stage) { return labStoryPage(stage, 5, true); }},
    };
}

} // namespace kestrov
