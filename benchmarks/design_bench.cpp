// Prints what the design system's glows cost, one KPI-sized figure with a radius-9 glow at pixel ratio 2:
//   glow_uncached_us: microseconds to build the glow afresh (outline, blur, tint) and draw it;
//   glow_cached_us: microseconds to draw the same glow from the cache, as every repaint does;
//   text_draw_us: microseconds to draw the figure itself, the bare work the glow comes on top of.

#include "BenchTiming.h"
#include "design/fonts/BundledFonts.h"
#include "design/paint/Glow.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace kestrov;
using kestrov::bench::nanosecondsPerRun;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BundledFonts::registerAll();

    QImage canvas(2 * 240, 2 * 80, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    canvas.fill(ODColor::canvas);
    QPainter painter(&canvas);
    const QFont font = ODFont::mono(30, QFont::DemiBold);
    const QString figure = QStringLiteral("1234 W");
    const QPointF baseline(16, 52);
    QColor glowColor = ODColor::teal;
    glowColor.setAlphaF(0.55);

    const double uncached = nanosecondsPerRun([&] {
        Glow::clearCache();
        Glow::drawText(painter, baseline, figure, font, glowColor, 9);
    });
    const double cached = nanosecondsPerRun([&] { Glow::drawText(painter, baseline, figure, font, glowColor, 9); });
    painter.setFont(font);
    painter.setPen(ODColor::textBright);
    const double text = nanosecondsPerRun([&] { painter.drawText(baseline, figure); });

    std::printf("glow_uncached_us: %.1f\n", uncached / 1000.0);
    std::printf("glow_cached_us: %.1f\n", cached / 1000.0);
    std::printf("text_draw_us: %.1f\n", text / 1000.0);
    return 0;
}
