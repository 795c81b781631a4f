#include "design/icons/SymbolIcons.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

// Every symbol name the screens draw by.
const char* const usedSymbols[] = {
    "apple.terminal",
    "arrow.clockwise",
    "arrow.counterclockwise",
    "arrow.triangle.2.circlepath",
    "arrow.triangle.branch",
    "arrow.up.circle.fill",
    "arrow.up.forward",
    "arrow.up.right.circle",
    "arrow.up.right.square",
    "bell.badge",
    "bell.badge.fill",
    "bolt.fill",
    "bolt.horizontal.circle",
    "bolt.horizontal.circle.fill",
    "bolt.trianglebadge.exclamationmark",
    "book",
    "book.pages",
    "brain",
    "bubble.left.and.text.bubble.right",
    "chart.bar.fill",
    "chart.bar.xaxis",
    "chart.line.uptrend.xyaxis",
    "checkmark",
    "checkmark.circle.fill",
    "checkmark.seal.fill",
    "chevron.down",
    "chevron.left",
    "chevron.right",
    "circle",
    "circle.dotted",
    "circle.hexagongrid",
    "clock.arrow.circlepath",
    "clock.badge.questionmark",
    "cpu",
    "cpu.fill",
    "curlybraces",
    "doc.text.magnifyingglass",
    "exclamationmark.circle",
    "exclamationmark.circle.fill",
    "exclamationmark.octagon.fill",
    "exclamationmark.triangle.fill",
    "externaldrive.badge.exclamationmark",
    "eye",
    "gauge.open.with.lines.needle.33percent",
    "gauge.with.dots.needle.50percent",
    "gauge.with.dots.needle.67percent",
    "gauge.with.dots.needle.bottom.50percent",
    "gearshape",
    "globe",
    "heart.text.square",
    "info.circle",
    "key",
    "list.bullet.rectangle",
    "list.bullet.rectangle.portrait.fill",
    "list.number",
    "lock.fill",
    "lock.shield",
    "macwindow",
    "magnifyingglass",
    "memorychip",
    "memorychip.fill",
    "network",
    "network.badge.shield.half.filled",
    "pause.circle",
    "person.2",
    "person.2.fill",
    "person.2.slash",
    "person.circle.fill",
    "person.crop.circle",
    "person.crop.circle.badge.checkmark",
    "person.crop.circle.badge.clock",
    "play.circle.fill",
    "play.fill",
    "point.3.connected.trianglepath.dotted",
    "power",
    "questionmark.circle",
    "rectangle.stack.badge.person.crop",
    "scope",
    "server.rack",
    "shield.lefthalf.filled",
    "slider.horizontal.3",
    "sparkles",
    "square.grid.2x2",
    "square.stack.3d.up",
    "square.stack.3d.up.badge.a",
    "stop.circle",
    "stop.circle.fill",
    "stop.fill",
    "tablecells",
    "terminal",
    "text.alignleft",
    "text.bubble",
    "text.magnifyingglass",
    "thermometer.high",
    "wand.and.stars",
    "waveform.path.ecg",
    "wifi.exclamationmark",
    "xmark",
    "xmark.circle.fill",
    "xmark.octagon",
    "xmark.octagon.fill",
};

// How many pixels of the image carry the colour, and whether every painted pixel is that colour.
std::pair<int, bool> coverage(const QImage& image, const QColor& tint)
{
    int painted = 0;
    bool onlyTint = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++painted;
            if (pixel.alpha() > 128
                && (std::abs(pixel.red() - tint.red()) > 2 || std::abs(pixel.blue() - tint.blue()) > 2))
                onlyTint = false;
        }
    }
    return {painted, onlyTint};
}

TEST(SymbolIcons, EveryUsedNameDrawsItsIconInTheTint)
{
    const QColor tint(94, 234, 212);
    for (const char* name : usedSymbols) {
        ASSERT_TRUE(SymbolIcons::contains(QString::fromLatin1(name))) << name;
        const QPixmap pixmap = SymbolIcons::pixmap(QString::fromLatin1(name), 24, tint, QFont::DemiBold, 2);
        ASSERT_FALSE(pixmap.isNull()) << name;
        EXPECT_EQ(pixmap.size(), QSize(48, 48)) << name;
        const auto [painted, onlyTint] = coverage(pixmap.toImage(), tint);
        EXPECT_GT(painted, 40) << name;
        EXPECT_TRUE(onlyTint) << name;
    }
    EXPECT_EQ(SymbolIcons::names().size(), qsizetype(std::size(usedSymbols)));
}

TEST(SymbolIcons, WeightMakesTheStrokeBolder)
{
    const QColor tint(Qt::white);
    const int light = coverage(SymbolIcons::pixmap(u"cpu", 40, tint, QFont::Light, 1).toImage(), tint).first;
    const int bold = coverage(SymbolIcons::pixmap(u"cpu", 40, tint, QFont::Bold, 1).toImage(), tint).first;
    EXPECT_GT(bold, light);
}

QStringList* capturedWarnings = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && capturedWarnings)
        capturedWarnings->append(message);
}

TEST(SymbolIcons, AnUnknownNameDrawsAPlaceholderAndIsLoggedOnce)
{
    QStringList warnings;
    capturedWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);

    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolIcons::paint(painter, u"no.such.symbol", QRectF(0, 0, 40, 40), Qt::white);
    SymbolIcons::paint(painter, u"no.such.symbol", QRectF(0, 0, 40, 40), Qt::white);
    painter.end();

    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(u"no.such.symbol"));
    EXPECT_GT(coverage(image, Qt::white).first, 20);
    EXPECT_EQ(SymbolIcons::resource(u"no.such.symbol"), std::nullopt);
}

TEST(SymbolIcons, PaintCentresTheLargestSquareInTheBox)
{
    QImage image(60, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolIcons::paint(painter, u"stop.fill", QRectF(0, 0, 60, 20), Qt::red, QFont::Bold);
    painter.end();
    // A 20 x 20 square in the middle: nothing left of x = 20 or right of x = 40.
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(image.pixelColor(19, y).alpha(), 0);
        EXPECT_EQ(image.pixelColor(41, y).alpha(), 0);
    }
    EXPECT_GT(coverage(image, Qt::red).first, 40);
}

} // namespace
