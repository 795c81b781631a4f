// Prints what the "My Sessions" screen costs when a busy snapshot arrives, on the offscreen raster:
//   sessions_update_ms: milliseconds to hand the shown screen a new snapshot with 300 own processes, 40 sign-ins and
//   20 origins (figures worked out, cards told, rows kept by identity and the screen laid out);
//   sessions_derive_ms: milliseconds for the figures alone;
//   bare_update_ms: a plain stage of the same size with a label per row (360) given new text and laid out again;
//   sessions_update_vs_bare: the update over that, measured in turns with it, and its goal (the ratio means the same
//   on a busy and a quiet machine).

#include "BareStage.h"
#include "BenchTiming.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/sessions/ODSessionsScreen.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrov;
using kestrov::bench::againstBare;
using kestrov::bench::nanosecondsPerRun;

namespace {

// A quiet machine updated in 6.2 ms against 16 allowed (2.6 times); the goal keeps that margin over the ratio
// measured on a busy one (median 0.8).
constexpr double goalVsBare = 2.1;

// The viewer's busy snapshot; `turn` moves the CPU shares and sign-in times, so every other one reorders rows.
ODStageContext busy(int turn)
{
    const QString viewer = QStringLiteral("nerith");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ODStageContext context;
    context.snapshot.timestamp = now;
    StudentUsage row;
    row.username = viewer;
    row.loginCount = 40;
    for (int i = 0; i < 20; ++i) {
        ConnectionSource source;
        source.source = QStringLiteral("198.51.100.%1").arg(i);
        source.displayName = QStringLiteral("Origin %1").arg(i);
        source.isCurrent = i == 0;
        row.connectionSources.append(source);
    }
    for (int i = 0; i < 40; ++i)
        row.recentCommands.append(QStringLiteral("python train.py --seed %1").arg(i));
    UsageSummary usage;
    usage.days = 30;
    usage.students = {row};
    context.snapshot.usageSummaries = {usage};
    NetworkSummary network;
    for (int i = 0; i < 40; ++i) {
        SSHAuthEvent event;
        event.id = QStringLiteral("e%1").arg(i);
        event.type = QStringLiteral("success");
        event.user = viewer;
        event.remoteIP = QStringLiteral("198.51.100.%1").arg(i % 20);
        event.lastSeen = now.addSecs(-60 * ((i * 7 + turn) % 40));
        network.sshEvents.append(event);
    }
    context.snapshot.networkSummaries = {network};
    for (int i = 0; i < 300; ++i) {
        ProcessStat p;
        p.serverName = QStringLiteral("gpu-lab-a");
        p.pid = 1000 + i;
        p.owner = viewer;
        p.cpuPercent = (i * 37 + turn * 11) % 100;
        p.executable = QStringLiteral("python3");
        p.command = QStringLiteral("python3 train.py --rank %1").arg(i);
        p.elapsed = QStringLiteral("12:09");
        context.snapshot.processes.append(p);
    }
    return context;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    Preferences preferences(scratch.filePath(QStringLiteral("preferences.conf")));
    startDesignSystem(preferences);

    // A store of one server that is never refreshed: the screen reads only its active server and user.
    ServerConfig server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("gpu-lab-a");
    server.host = QStringLiteral("192.0.2.42");
    server.user = QStringLiteral("nerith");
    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.serversPath = scratch.filePath(QStringLiteral("servers.json"));
    ConfigLoader::save({server}, parts.serversPath);
    parts.snapshotCachePath = scratch.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = scratch.filePath(QStringLiteral("lab-story.jsonl"));
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    TelemetryStore store(preferences, notifier, std::move(parts));

    QScrollArea stage;
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.setWidgetResizable(true);
    stage.setFrameShape(QFrame::NoFrame);
    auto* screen = new ODSessionsScreen({store, preferences, [](AppSection) {}});
    stage.setWidget(screen);
    stage.resize(1180, 780);
    stage.show();
    const ODStageContext snapshots[] = {busy(0), busy(1)};
    screen->setStageContext(snapshots[1]);
    QCoreApplication::processEvents();
    // The first snapshot's rows fade in (the header's change takes longest, 0.6 s), and that ends first: each update
    // then meets the screen as the next snapshot finds it, its rows in place.
    bench::runEventsFor(1000);

    bench::BareStage bare(stage.size(), 300 + 40 + 20);
    int turn = 0;
    const bench::AgainstBare update = againstBare(
        [&] {
            screen->setStageContext(snapshots[turn++ % 2]);
            QCoreApplication::sendPostedEvents();
            stage.widget()->layout()->activate();
        },
        [&] { bare.update(); });
    if (screen->figures().ownProcesses.size() != 300 || screen->figures().loginEvents.size() != 40) {
        std::fprintf(stderr, "the snapshot did not land\n");
        return 1;
    }
    const double derive = nanosecondsPerRun([&] {
        const ODSessionsFigures figures = SessionsFigures::make(snapshots[turn++ % 2].snapshot, store.activeServer(),
                                                                store.monitorUsername(), store.viewerRole());
        if (figures.ownProcesses.isEmpty())
            std::abort();
    });

    std::printf("sessions_update_ms: %.3f\n", update.ns / 1e6);
    std::printf("sessions_derive_ms: %.3f\n", derive / 1e6);
    std::printf("bare_update_ms: %.3f\n", update.bareNs / 1e6);
    std::printf("sessions_update_vs_bare: %.2f\n", update.ratio);
    std::printf("goal_sessions_update_vs_bare: %.1f\n", goalVsBare);
    return 0;
}
