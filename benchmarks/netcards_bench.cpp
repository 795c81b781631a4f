// Prints what the network screen's band of bottom cards costs on the offscreen raster:
//   netcards_paint_ms: milliseconds for the live wire, SSH sign-in and interfaces cards to take a new value and
//   repaint at their places in the band of a 1180 × 780 window (40 ticker lines, 30 bins, 16 interfaces);
//   bare_fill_ms: milliseconds to fill the same band with the canvas colour, the floor any repaint pays.

#include "BenchTiming.h"
#include "design/DesignSystem.h"
#include "design/layout/ODFrRow.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "screens/network/NetworkFigures.h"
#include "screens/network/ODNMInterfacesCard.h"
#include "screens/network/ODNMLiveWireCard.h"
#include "screens/network/ODNMSSHHistogramCard.h"
#include "screens/network/ODNMTopBar.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

namespace {

QList<ODLogLine> lines(int shift)
{
    QList<ODLogLine> out;
    for (int i = 0; i < 40; ++i)
        out.append({QStringLiteral("l") + QString::number(i + shift), QStringLiteral("10:00:00"),
                    QStringLiteral("+ tcp 198.51.100.%1:443 → 10.0.0.5:443 python3 ESTAB").arg(i),
                    i % 3 == 0 ? ODColor::red : ODColor::teal});
    return out;
}

QList<ODNMSSHBin> bins(int shift)
{
    QList<ODNMSSHBin> out(30);
    for (int i = 0; i < 30; ++i)
        out[i] = {(i + shift) % 9, (i + shift) % 4, (i + shift) % 7 == 0 ? 1 : 0};
    return out;
}

ODNMInterfacesValue interfaces(int shift)
{
    ODNMInterfacesValue value;
    for (int i = 0; i < 16; ++i) {
        NetworkInterfaceStat stat;
        stat.name = QStringLiteral("eth") + QString::number(i);
        stat.rxBytes = 1'000'000LL * i;
        stat.txBytes = 500'000LL * i;
        value.interfaces.append(stat);
        value.rxRates.insert(stat.name, 1000.0 * ((i + shift) % 16));
        value.txRates.insert(stat.name, 300.0 * i);
    }
    value.totalRx = 9'000'000'000;
    value.totalTx = 2'000'000'000;
    return value;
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

    // The band as the screen lays it out in a window of 1180 × 780.
    const NetworkFigures::Sizes sizes = NetworkFigures::sizes(QSizeF(1180, 780 - ODNMTopBar::height));
    const qreal bandWidth = 1180 - sizes.inspectorWidth;
    const ODFrRow row{{1.25, 1.05, 1.0}, 12};
    const QList<qreal> widths = row.widths(bandWidth - 28, 3);

    ODNMLiveWireCard live;
    ODNMSSHHistogramCard ssh;
    ODNMInterfacesCard cards;
    QList<QWidget*> band{&live, &ssh, &cards};
    QList<QPoint> places;
    qreal x = 14;
    for (qsizetype i = 0; i < band.size(); ++i) {
        band[i]->resize(QSizeF(widths[i], sizes.cardHeight).toSize());
        band[i]->show();
        places.append(QPointF(x, 12).toPoint());
        x += widths[i] + row.spacing;
    }

    QImage image(QSizeF(bandWidth, sizes.bandHeight).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ODColor::canvas);
    int shift = 0;
    const double painted = nanosecondsPerRun([&] {
        ++shift;
        live.setLines(lines(shift % 2));
        ssh.setBins(bins(shift % 2));
        cards.setValue(interfaces(shift % 2));
        QPainter painter(&image);
        for (qsizetype i = 0; i < band.size(); ++i)
            band[i]->render(&painter, places[i], QRegion(), QWidget::DrawChildren);
    });

    const double bare = nanosecondsPerRun([&] { image.fill(ODColor::canvas); });

    std::printf("netcards_paint_ms: %.3f\n", painted / 1e6);
    std::printf("bare_fill_ms: %.3f\n", bare / 1e6);
    return 0;
}
