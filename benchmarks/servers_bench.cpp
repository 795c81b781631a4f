// Prints what the servers screen costs with 50 records whose servers all report, on the offscreen raster:
//   servers_paint_ms: milliseconds for one repaint of the screen in a 1180 × 780 stage;
//   servers_update_ms: milliseconds the screen adds to a new snapshot (every card's figures made again and shown):
//   a refresh of the store with the screen showing, less one without it;
//   bare_fill_ms: milliseconds to fill the same image with the canvas colour, the floor any repaint pays;
//   bare_update_ms: a plain stage of the same size with a label per card (50) given new text and laid out again;
//   servers_update_vs_bare: the update over that, each refresh measured in turns with it, and its goal (the ratio
//   means the same on a busy and a quiet machine).

#include "BareStage.h"
#include "BenchTiming.h"
#include "concurrent/ReadyFuture.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/admin/ODServerCard.h"
#include "screens/admin/ODServersModule.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace kestrov;
using kestrov::bench::againstBare;
using kestrov::bench::nanosecondsPerRun;

namespace {

// A quiet machine updated in 1.5–3 ms against 4 allowed (2 times); the goal keeps that margin over the ratio
// measured on a busy one (median 1.2).
constexpr double goalVsBare = 2.4;

constexpr int serverCount = 50;

// The 50 servers' summaries and agent statuses, their figures moving with `tick`.
AppSnapshot labSnapshot(int tick)
{
    AppSnapshot snapshot;
    snapshot.timestamp = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < serverCount; ++i) {
        ServerSummary server;
        server.name = QStringLiteral("gpu-node-%1").arg(i, 2, 10, QLatin1Char('0'));
        server.state = i % 9 == 4 ? ServerConnectionState::degraded : ServerConnectionState::connected;
        server.lastSeen = snapshot.timestamp;
        for (int g = 0; g < 8; ++g) {
            GPUStat gpu;
            gpu.index = g;
            gpu.utilizationPercent = (i * 7 + g * 11 + tick) % 100;
            server.gpus.append(gpu);
        }
        snapshot.servers.append(server);
        AgentStatus agent;
        agent.serverName = server.name;
        agent.ok = true;
        agent.version = QStringLiteral("0.9.%1").arg(tick % 3);
        agent.intervalSeconds = 2;
        agent.startedAt = snapshot.timestamp.addSecs(-3600 * (i + 1) - tick);
        snapshot.agentStatuses.append(agent);
    }
    return snapshot;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    Preferences preferences(scratch.filePath(QStringLiteral("preferences.conf")));
    preferences.setReduceMotion(true);
    startDesignSystem(preferences);

    QList<ServerConfig> servers;
    for (int i = 0; i < serverCount; ++i) {
        ServerConfig server;
        server.id = QUuid::createUuid();
        server.name = QStringLiteral("gpu-node-%1").arg(i, 2, 10, QLatin1Char('0'));
        server.host = QStringLiteral("10.0.12.%1").arg(i + 10);
        server.agentEnabled = i % 2 == 0;
        servers.append(server);
    }
    int tick = 0;
    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.collect = [&tick](const QList<ServerConfig>&) { return readyFuture(labSnapshot(tick)); };
    parts.serversPath = scratch.filePath(QStringLiteral("servers.json"));
    ConfigLoader::save(servers, parts.serversPath);
    parts.snapshotCachePath = scratch.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = scratch.filePath(QStringLiteral("lab-story.jsonl"));
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    TelemetryStore store(preferences, notifier, std::move(parts));
    const QFuture<bool> first = store.refresh(false);
    if (!QTest::qWaitFor([&] { return first.isFinished(); }, 10000)) {
        std::fprintf(stderr, "the first refresh did not end\n");
        return 1;
    }

    QScrollArea stage;
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.setWidgetResizable(true);
    stage.setFrameShape(QFrame::NoFrame);
    auto* screen = new ODServersModule({store, preferences, [](AppSection) {}},
                                       [](const ServerConfig&, const std::optional<QString>&) {
                                           return readyFuture(ConnectionTestOutcome(SSHConnectionTestResult{}));
                                       });
    stage.setWidget(screen);
    stage.resize(1180, 780);
    stage.show();
    QCoreApplication::processEvents();
    if (screen->cards().size() != serverCount
        || screen->cards().constFirst()->figures().stateLabel != QStringLiteral("Connected")) {
        std::fprintf(stderr, "the servers did not land: %lld cards\n", qlonglong(screen->cards().size()));
        return 1;
    }

    QImage image(stage.size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = nanosecondsPerRun([&] {
        image.fill(ODColor::canvas);
        stage.render(&image);
    });
    const double fill = nanosecondsPerRun([&] { image.fill(ODColor::canvas); });
    // Each refresh publishes a snapshot a tick later than the last.
    const auto refresh = [&] {
        ++tick;
        store.refresh(false);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (stage.widget())
            stage.widget()->layout()->activate();
    };
    bench::BareStage bare(stage.size(), serverCount);
    const bench::AgainstBare withScreen = againstBare(refresh, [&] { bare.update(); });
    delete stage.takeWidget();
    const bench::AgainstBare withoutScreen = againstBare(refresh, [&] { bare.update(); });
    const double update = withScreen.ns - withoutScreen.ns;
    const double updateVsBare = withScreen.ratio - withoutScreen.ratio;

    std::printf("servers_paint_ms: %.3f\n", paint / 1e6);
    std::printf("servers_update_ms: %.3f\n", update / 1e6);
    std::printf("bare_fill_ms: %.3f\n", fill / 1e6);
    std::printf("bare_update_ms: %.3f\n", (withScreen.bareNs + withoutScreen.bareNs) / 2 / 1e6);
    std::printf("servers_update_vs_bare: %.2f\n", updateVsBare);
    std::printf("goal_servers_update_vs_bare: %.1f\n", goalVsBare);
    return 0;
}
