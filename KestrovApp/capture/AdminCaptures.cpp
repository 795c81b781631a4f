#include "AdminCaptures.h"

#include "CapturePages.h"
#include "CaptureStage.h"
#include "design/controls/ODField.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/admin/ODServerDetailSheet.h"
#include "screens/admin/ODServerEditSheet.h"
#include "screens/admin/ODServersModule.h"
#include "secrets/InMemorySecretStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace kestrov {

// The server editor over the demo lab's store, its connection test answered at once: a new record with only a name
// typed, and the first demo server after a passing test, with a long name and tags.
QList<ScreenCapture> serverAdminCaptures()
{
    const ServerConnectionTest passing = [](const ServerConfig& server, const std::optional<QString>&) {
        return readyFuture(ConnectionTestOutcome(SSHConnectionTestResult{
            server.name, QStringLiteral("gpu-lab-a.vastrel.internal"), QStringLiteral("/usr/bin/nvidia-smi"),
            QStringLiteral("signed in as ") + server.user}));
    };
    const auto editor = [](CaptureStage& stage, ODServerEditSheet* sheet) {
        stage.window().show();
        sheet->show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 400)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return static_cast<QWidget*>(sheet);
    };
    return {
        {QStringLiteral("sheet-server-edit-new"),
         [passing, editor](CaptureStage& stage) {
             ServerConfig fresh;
             fresh.id = QUuid::createUuidV5(QUuid(), QStringLiteral("capture-new-server"));
             fresh.name.clear();
             fresh.host.clear();
             fresh.user = QStringLiteral("nerith");
             auto* sheet = new ODServerEditSheet(stage.store(), passing, fresh, true, &stage.window());
             sheet->findChild<ODField*>(QStringLiteral("server-name"))->setText(QStringLiteral("gpu-lab-c"));
             return editor(stage, sheet);
         }},
        {QStringLiteral("sheet-server-edit-existing"),
         [passing, editor](CaptureStage& stage) {
             ServerConfig server = stage.store().configuredServers().value(0);
             server.name = QStringLiteral("gpu-lab-a-h100-eight-way-nvlink-rack-seven-left-bay");
             server.tags = {QStringLiteral("h100"), QStringLiteral("lab"), QStringLiteral("nvlink")};
             server.sudoEnabled = true;
             server.agentEnabled = true;
             server.inferenceManagerPath = QStringLiteral("/scratch/models/quarn-inference");
             auto* sheet = new ODServerEditSheet(stage.store(), passing, server, false, &stage.window());
             sheet->test();
             return editor(stage, sheet);
         }},
        // The servers screen over the demo lab, and over a server list without records.
        {QStringLiteral("section-servers"),
         [passing](CaptureStage& stage) {
             auto* screen = new ODServersModule({stage.store(), stage.preferences(), [](AppSection) {}}, passing,
                                                [] { return CaptureStage::moment(); });
             return onOwnBackdrop(stage, screen, {stage.store().visibleSnapshot(), {}});
         }},
        {QStringLiteral("window-servers-empty"),
         [passing](CaptureStage& stage) {
             static QTemporaryDir folder;
             static InMemoryDesktopNotifier notifier;
             static std::unique_ptr<TelemetryStore> store;
             TelemetryStoreParts parts;
             parts.collect = [](const QList<ServerConfig>&) { return readyFuture(AppSnapshot()); };
             parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
             parts.serversPath = folder.filePath(QStringLiteral("servers.json"));
             parts.snapshotCachePath = folder.filePath(QStringLiteral("latest.json"));
             parts.labStoryPath = folder.filePath(QStringLiteral("lab-story.jsonl"));
             parts.clock = [] { return CaptureStage::moment(); };
             store = std::make_unique<TelemetryStore>(stage.preferences(), notifier, std::move(parts));
             auto* screen = new ODServersModule({*store, stage.preferences(), [](AppSection) {}}, passing,
                                                [] { return CaptureStage::moment(); });
             return onOwnBackdrop(stage, screen, {store->visibleSnapshot(), {}});
         }},
        // The demo lab's first server over the store's whole history window, and a record no summary matches.
        {QStringLiteral("sheet-server-detail"),
         [](CaptureStage& stage) {
             stage.window().show();
             auto* sheet = new ODServerDetailSheet(
                 stage.store(), stage.preferences(), stage.store().configuredServers().value(0),
                 [] { return CaptureStage::moment(); }, &stage.window());
             sheet->show();
             return unrolled(sheet);
         }},
        {QStringLiteral("sheet-server-detail-empty"),
         [](CaptureStage& stage) {
             stage.window().show();
             ServerConfig spare;
             spare.id = QUuid::createUuidV5(QUuid(), QStringLiteral("capture-spare-server"));
             spare.name = QStringLiteral("spare-node-without-telemetry");
             spare.host = QStringLiteral("10.0.12.77");
             spare.isEnabled = false;
             auto* sheet = new ODServerDetailSheet(
                 stage.store(), stage.preferences(), spare, [] { return CaptureStage::moment(); }, &stage.window());
             sheet->show();
             return unrolled(sheet);
         }},
    };
}

} // namespace kestrov
