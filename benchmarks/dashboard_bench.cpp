// Prints what one full repaint of the dashboard costs, at 1180 × 780 on the offscreen raster, over the demo lab's
// snapshot with a full history window:
//   dashboard_paint_ms: milliseconds to render the whole screen (heading, five tiles and four cards) into an image;
//   bare_fill_ms: milliseconds to fill the same image with the canvas colour, the floor any repaint pays;
//   dashboard_update_ms: milliseconds to hand the screen a new stage context (figures recomputed, tiles and cards
//   restyled).

#include "BenchTiming.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "sample/SampleData.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "secrets/InMemorySecretStore.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    Preferences preferences(scratch.filePath(QStringLiteral("preferences.conf")));
    preferences.setReduceMotion(true);
    startDesignSystem(preferences);

    // A store the screen is built with but never reads: no server, never refreshed.
    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.serversPath = scratch.filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = scratch.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = scratch.filePath(QStringLiteral("lab-story.jsonl"));
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    TelemetryStore store(preferences, notifier, std::move(parts));

    ODStageContext context;
    for (qint64 tick = 0; tick < 240; ++tick)
        context.history.append(SampleData::snapshot(tick));
    context.snapshot = context.history.back();

    ODDashboardScreen screen({store, preferences, [](AppSection) {}});
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(1180, 780);
    screen.setStageContext(context);
    screen.show();
    QCoreApplication::processEvents();

    QImage image(screen.size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = nanosecondsPerRun([&] {
        image.fill(ODColor::canvas);
        screen.render(&image);
    });
    const double fill = nanosecondsPerRun([&] { image.fill(ODColor::canvas); });
    qint64 tick = 240;
    const double update = nanosecondsPerRun([&] {
        context.snapshot = SampleData::snapshot(tick++);
        screen.setStageContext(context);
    });

    std::printf("dashboard_paint_ms: %.3f\n", paint / 1e6);
    std::printf("bare_fill_ms: %.3f\n", fill / 1e6);
    std::printf("dashboard_update_ms: %.3f\n", update / 1e6);
    return 0;
}
