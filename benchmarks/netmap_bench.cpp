// Prints what the network map costs per frame on the offscreen raster:
//   map_frame_ms: milliseconds for one busy frame at 1180 × 780 (120 hosts, 6 meteors setting out), its layout
//   taken from the memo as the canvas takes it, averaged over three seconds of frames at 60 a second;
//   map_layout_us: microseconds for one frame's layout of 500 hosts once the base layout is kept;
//   bare_fill_ms: milliseconds to fill the same image with the canvas colour, the floor any frame pays.

#include "BenchTiming.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "screens/network/ODNMDraw.h"
#include "screens/network/ODNMLayoutMemo.h"
#include "screens/network/ODNMMapFigures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

namespace {

const QDateTime start(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC);

NetworkSummary summaryOf(int hosts, int attackers)
{
    NetworkSummary summary;
    summary.serverName = QStringLiteral("gpu-lab-a");
    summary.generatedAt = start;
    for (int i = 0; i < hosts - attackers; ++i) {
        NetworkConnectionStat socket;
        socket.protocolName = QStringLiteral("tcp");
        socket.state = QStringLiteral("ESTAB");
        socket.localAddress = QStringLiteral("10.0.0.5:443");
        socket.remoteAddress = QStringLiteral("198.51.%1.%2:4%3").arg(i / 200).arg(i % 200).arg(i % 1000);
        socket.threatScore = (i * 37 % 100) / 100.0;
        socket.direction = i % 3 == 0 ? QStringLiteral("in") : QStringLiteral("out");
        socket.processName = QStringLiteral("python3");
        socket.countryCode = QStringLiteral("DE");
        summary.connections.append(socket);
    }
    for (int i = 0; i < attackers; ++i) {
        SSHAuthEvent event;
        event.id = QStringLiteral("ssh-") + QString::number(i);
        event.type = QStringLiteral("failed");
        event.remoteIP = QStringLiteral("203.0.113.") + QString::number(i);
        event.user = QStringLiteral("root");
        event.attemptCount = 20 + i;
        event.threatScore = 0.8;
        summary.sshEvents.append(event);
    }
    return summary;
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

    const QSizeF size(1180, 780);
    const NetworkSummary busy = summaryOf(120, 6);
    QList<ODNMMeteor> meteors;
    for (int i = 0; i < 6; ++i)
        meteors.append({QUuid::createUuid(), QStringLiteral("ssh-") + QString::number(i),
                        start.addMSecs(10'000 - 250 * i), ODColor::amber});

    ODNMLayoutMemo memo;
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    qint64 frame = 0;
    const double drawn = nanosecondsPerRun([&] {
        // Sixty frames a second over three seconds, again and again, so the frames that redraw the still layer count.
        const QDateTime now = start.addMSecs(10'000 + (frame++ % 180) * 1000 / 60);
        const ODNMMapLayout layout = memo.cachedMapLayout(size, busy, {}, now);
        memo.lastDrawn = layout;
        QPainter painter(&image);
        odnmDraw(painter, size, layout, std::nullopt, layout.nodes.value(3).id, meteors, busy.serverName,
                 QStringLiteral("203.0.113.7 · 8× A100-SXM4-80GB"), odnmFrameTime(now));
    });

    const NetworkSummary crowd = summaryOf(500, 10);
    ODNMLayoutMemo crowdMemo;
    ODNMFirstAppearance appearance;
    for (const NetworkConnectionStat& socket : crowd.connections)
        appearance.insert(socket.id(), start.addMSecs(-500));
    const double laid = nanosecondsPerRun([&] {
        const ODNMMapLayout layout = crowdMemo.cachedMapLayout(size, crowd, appearance, start);
        if (layout.nodes.isEmpty())
            std::abort();
    });

    const double bare = nanosecondsPerRun([&] { image.fill(ODColor::canvas); });

    std::printf("map_frame_ms: %.3f\n", drawn / 1e6);
    std::printf("map_layout_us: %.1f\n", laid / 1e3);
    std::printf("bare_fill_ms: %.3f\n", bare / 1e6);
    return 0;
}
