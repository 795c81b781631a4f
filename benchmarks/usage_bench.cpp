// Prints what one full repaint of the Usage Insights screen costs, at 1180 × 780 on the offscreen raster, with 24
// student cards whose avatars are photos:
//   usage_paint_ms: milliseconds to render the whole screen (heading, banner and the cards) into an image;
//   bare_fill_ms: milliseconds to fill the same image with the canvas colour, the floor any repaint pays.

#include "BenchTiming.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/usage/ODPhotoCache.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageScreen.h"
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

    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.serversPath = scratch.filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = scratch.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = scratch.filePath(QStringLiteral("lab-story.jsonl"));
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    TelemetryStore store(preferences, notifier, std::move(parts));

    // 24 people, each with a camera-sized photo, so that a paint that decoded or scaled photos would show.
    QList<ODStudentDirectoryRow> rows;
    UsageSummary summary;
    summary.serverName = QStringLiteral("gpu-lab-a");
    summary.generatedAt = QDateTime::currentDateTime();
    summary.days = 7;
    summary.summary = QStringLiteral("Twenty-four students used the lab's GPUs this week; most of them are training.");
    for (int i = 0; i < 24; ++i) {
        const QString name = QStringLiteral("student") + QString::number(i);
        QImage photo(1200, 1600, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 15, 120, 200));
        photo.save(scratch.filePath(name + QStringLiteral(".jpg")), "jpg");
        rows.append({name, QStringLiteral("Student Number ") + QString::number(i), name});
        StudentUsage row;
        row.username = name;
        row.processCount = i % 4;
        row.trainingProcessCount = i % 2;
        row.cpuPercent = 37.5 * i;
        row.memoryGB = 1.5 * i;
        row.gpuMemoryGB = 3.0 * i;
        row.loginCount = i;
        row.lastLogin = name + QStringLiteral(" pts/0 10.0.0.5 Sun Mar  1 09:12:44 2026 - still logged in");
        row.activeCommands = {QStringLiteral("python train.py --config configs/run-") + QString::number(i)};
        row.connectionSources = {ConnectionSource{.source = QStringLiteral("10.0.0.5"),
                                                  .displayName = QStringLiteral("Lab VPN gateway"),
                                                  .kind = ConnectionSourceKind::privateNetwork,
                                                  .vpnProbability = 0.85,
                                                  .isCurrent = true,
                                                  .countryCode = QStringLiteral("DE")}};
        summary.students.append(row);
    }
    const ODStudentDirectory directory(rows, std::make_shared<ODPhotoCache>(scratch.path()));

    ODStageContext context;
    context.snapshot.timestamp = summary.generatedAt;
    context.snapshot.usageSummaries = {summary};

    ODUsageScreen screen({store, preferences, [](AppSection) {}}, &directory);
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

    std::printf("usage_paint_ms: %.3f\n", paint / 1e6);
    std::printf("bare_fill_ms: %.3f\n", fill / 1e6);
    return 0;
}
