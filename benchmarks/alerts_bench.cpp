// Prints what the alerts screen costs with 300 alerts, on the offscreen raster:
//   alerts_update_ms: milliseconds to hand the shown screen a new snapshot of 300 alerts with one new at the top
//   (the oldest gone), until the screen is laid out again;
//   alerts_paint_ms: milliseconds for one repaint of the screen in a 1180 × 780 stage;
//   bare_fill_ms: milliseconds to fill the same image with the canvas colour, the floor any repaint pays;
//   bare_paint_ms: one repaint of a plain stage of the same size, a label per alert;
//   alerts_paint_vs_bare: the repaint over that, measured in turns with it, and its goal (the ratio means the same
//   on a busy and a quiet machine).
#include "BareStage.h"
#include "BenchTiming.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/alerts/ODAlertsScreen.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrov;
using kestrov::bench::againstBare;
using kestrov::bench::nanosecondsPerRun;

namespace {

// A quiet machine repainted in 5.1–5.3 ms against 8 allowed (1.5 times); the goal keeps that margin over the ratio
// measured on a busy one (median 2.9).
constexpr double goalVsBare = 4.4;

constexpr int alertCount = 300;

// Alert `i` fired 30 s after alert i - 1, counted from `base`.
KestrovAlert alertNumber(int i, const QDateTime& base)
{
    static const QString titles[]
        = {QStringLiteral("SSH brute-force attempt"), QStringLiteral("GPU temperature high"),
           QStringLiteral("VRAM pressure"), QStringLiteral("Process memory runaway"), QStringLiteral("Run stalled")};
    KestrovAlert alert;
    alert.id = QUuid::createUuidV5(QUuid(), QString::number(i));
    alert.severity = AlertSeverity(i % 3);
    alert.title = titles[i % 5];
    alert.message = QStringLiteral("GPU %1 of gpu-node-%2 reported the condition again after the last check; the "
                                   "collector keeps watching it.")
                        .arg(i % 8)
                        .arg(i % 50);
    alert.serverName = QStringLiteral("gpu-node-%1").arg(i % 50);
    if (i % 4 == 0)
        alert.runName = QStringLiteral("run-%1").arg(i);
    alert.timestamp = base.addSecs(30 * i);
    return alert;
}

// Alerts `first` to `first` + 299, the newest (the highest number) first.
ODStageContext window(int first, const QDateTime& now)
{
    ODStageContext context;
    context.snapshot.timestamp = now;
    for (int i = first + alertCount - 1; i >= first; --i)
        context.snapshot.alerts.append(alertNumber(i, now.addSecs(-30 * 2 * alertCount)));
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
    // A store that is never refreshed: the screen reads only the stage context.
    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.serversPath = scratch.filePath(QStringLiteral("servers.json"));
    ConfigLoader::save({}, parts.serversPath);
    parts.snapshotCachePath = scratch.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = scratch.filePath(QStringLiteral("lab-story.jsonl"));
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    TelemetryStore store(preferences, notifier, std::move(parts));

    QScrollArea stage;
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.setWidgetResizable(true);
    stage.setFrameShape(QFrame::NoFrame);
    auto* screen = new ODAlertsScreen({store, preferences, [](AppSection) {}});
    stage.setWidget(screen);
    stage.resize(1180, 780);
    stage.show();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The second window is the first with one new alert at the top and its oldest gone.
    const ODStageContext snapshots[] = {window(0, now), window(1, now)};
    screen->setStageContext(snapshots[0]);
    QCoreApplication::processEvents();
    if (screen->rows().size() != alertCount) {
        std::fprintf(stderr, "the alerts did not land: %lld rows\n", qlonglong(screen->rows().size()));
        return 1;
    }

    // The rows' entrance (0.25 s) ends first: the figure is a repaint of the screen as it stands.
    bench::runEventsFor(600);

    QImage image(stage.size(), QImage::Format_ARGB32_Premultiplied);
    bench::BareStage bare(stage.size(), alertCount);
    const bench::AgainstBare paint = againstBare(
        [&] {
            image.fill(ODColor::canvas);
            stage.render(&image);
        },
        [&] {
            image.fill(ODColor::canvas);
            bare.paint(image);
        });
    const double fill = nanosecondsPerRun([&] { image.fill(ODColor::canvas); });
    int turn = 1;
    const double update = nanosecondsPerRun([&] {
        screen->setStageContext(snapshots[turn++ % 2]);
        QCoreApplication::sendPostedEvents();
        stage.widget()->layout()->activate();
    });
    if (screen->rows().size() != alertCount) {
        std::fprintf(stderr, "the updates did not land\n");
        return 1;
    }

    std::printf("alerts_update_ms: %.3f\n", update / 1e6);
    std::printf("alerts_paint_ms: %.3f\n", paint.ns / 1e6);
    std::printf("bare_fill_ms: %.3f\n", fill / 1e6);
    std::printf("bare_paint_ms: %.3f\n", paint.bareNs / 1e6);
    std::printf("alerts_paint_vs_bare: %.2f\n", paint.ratio);
    std::printf("goal_alerts_paint_vs_bare: %.1f\n", goalVsBare);
    return 0;
}
