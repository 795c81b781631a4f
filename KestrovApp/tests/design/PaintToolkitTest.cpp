#include "design/paint/ContinuousShape.h"
#include "design/paint/DamagedRects.h"
#include "design/paint/Glow.h"
#include "design/paint/PictureCache.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODFont.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

QImage blank(int width, int height, qreal dpr = 1)
{
    QImage image(int(width * dpr), int(height * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// How many pixels of two pictures of one size differ by more than `tolerance` in any channel.
int differing(const QImage& a, const QImage& b, int tolerance = 0)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance
                || std::abs(p.blue() - q.blue()) > tolerance || std::abs(p.alpha() - q.alpha()) > tolerance)
                ++count;
        }
    }
    return count;
}

// The threads of Qt's pools in this process, each with how often it has given up the processor: a thread that
// was woken to help has given it up once more.
QHash<QString, QByteArray> pooledThreadWaits()
{
    QHash<QString, QByteArray> waits;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(id + QStringLiteral("/comm")));
        QFile status(tasks.filePath(id + QStringLiteral("/status")));
        if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("Thread (pooled)")
            || !status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches"))
                waits.insert(id, line);
        }
    }
    return waits;
}

// A line drawn as the components draw it: from the kept glyphs after the first time.
QImage keptLine(const QString& text, const QFont& font, qreal dpr = 1)
{
    QImage image = blank(320, 30, dpr);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    TextLine::drawAtBaseline(painter, QPointF(4.5, 21), text, font, Qt::white);
    return image;
}

QImage plainLine(const QString& text, const QFont& font, qreal dpr = 1)
{
    QImage image = blank(320, 30, dpr);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(4.5, 21), text);
    return image;
}

TEST(ContinuousShape, EasesIntoTheEdgesInsideTheRectangle)
{
    const QRectF rect(10, 10, 100, 60);
    const QPainterPath shape = ContinuousShape::roundedRect(rect, 16);
    EXPECT_EQ(shape.boundingRect(), rect);
    // Mid-edges are part of the shape, the very corners are not ...
    EXPECT_TRUE(shape.contains(QPointF(60, 10.5)));
    EXPECT_TRUE(shape.contains(QPointF(109.5, 40)));
    EXPECT_FALSE(shape.contains(QPointF(11, 11)));
    EXPECT_FALSE(shape.contains(QPointF(109, 69)));
    // ... and the corner is not a quarter circle: it starts further along the edge (1.53 radii in) and meets the
    // diagonal about where a circle of the same radius does.
    QPainterPath circular;
    circular.addRoundedRect(rect, 16, 16);
    EXPECT_NE(shape, circular);
    EXPECT_EQ(shape.elementAt(0).x, 10 + 16 * 1.52866483);
    EXPECT_FALSE(shape.contains(QPointF(10 + 4.4, 10 + 4.4)));
    EXPECT_TRUE(shape.contains(QPointF(10 + 5.2, 10 + 5.2)));
}

TEST(ContinuousShape, SmallRectanglesAndCapsulesStayRound)
{
    // 22 high with radius 9 leaves no room for a continuous corner: a circular one of radius 9 stands in.
    const QPainterPath small = ContinuousShape::roundedRect(QRectF(0, 0, 100, 22), 9);
    QPainterPath circular;
    circular.addRoundedRect(QRectF(0, 0, 100, 22), 9, 9);
    EXPECT_EQ(small, circular);
    EXPECT_EQ(ContinuousShape::roundedRect(QRectF(0, 0, 20, 20), 0).boundingRect(), QRectF(0, 0, 20, 20));

    const QPainterPath pill = ContinuousShape::capsule(QRectF(0, 0, 80, 20));
    EXPECT_TRUE(pill.contains(QPointF(10, 10)));
    EXPECT_FALSE(pill.contains(QPointF(1, 1)));
    EXPECT_TRUE(pill.contains(QPointF(40, 0.5)));
}

TEST(Glow, SpreadsBeyondTheShapeAndFadesOutward)
{
    QPainterPath square;
    square.addRect(QRectF(20, 20, 20, 20));
    QImage image = blank(60, 60);
    QPainter painter(&image);
    Glow::drawPath(painter, square, Qt::red, 8);
    painter.end();
    const int inside = image.pixelColor(30, 30).alpha();
    const int near = image.pixelColor(17, 30).alpha();
    const int far = image.pixelColor(9, 30).alpha();
    EXPECT_GT(inside, near);
    EXPECT_GT(near, far);
    EXPECT_GT(near, 20);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // The halo is the colour, and symmetric around the shape.
    EXPECT_EQ(image.pixelColor(30, 30).red(), 255);
    EXPECT_EQ(image.pixelColor(30, 30).green(), 0);
    EXPECT_NEAR(image.pixelColor(42, 30).alpha(), image.pixelColor(17, 30).alpha(), 2);
}

TEST(Glow, OneImagePerContentColourRadiusAndPixelRatio)
{
    Glow::clearCache();
    QPainterPath square;
    square.addRect(QRectF(0, 0, 20, 20));
    const Glow::Image first = Glow::pathGlow(square, Qt::red, 8, 1);
    // The same shape elsewhere shares the image, placed where that shape is.
    const Glow::Image moved = Glow::pathGlow(square.translated(100, 50), Qt::red, 8, 1);
    EXPECT_EQ(first.image.cacheKey(), moved.image.cacheKey());
    EXPECT_EQ(moved.offset, first.offset + QPointF(100, 50));
    // Any other colour, radius, ratio or outline is another image.
    for (const Glow::Image& other : {Glow::pathGlow(square, Qt::blue, 8, 1), Glow::pathGlow(square, Qt::red, 4, 1),
                                     Glow::pathGlow(square, Qt::red, 8, 2),
                                     Glow::pathGlow(ContinuousShape::capsule(QRectF(0, 0, 20, 20)), Qt::red, 8, 1)})
        EXPECT_NE(other.image.cacheKey(), first.image.cacheKey());
    EXPECT_EQ(Glow::pathGlow(square, Qt::red, 8, 2).image.devicePixelRatio(), 2);
    EXPECT_EQ(Glow::pathGlow(square, Qt::red, 8, 2).image.width(),
              2 * Glow::pathGlow(square, Qt::red, 8, 1).image.width());
}

// A rounded rectangle's glow stretched from a small one's matches the glow of the whole outline, whatever its size,
// place and pixel ratio, and a box too small to stretch is the outline's own glow.
struct StretchedGlowCase {
    QRectF box;
    qreal corner;
    qreal radius;
    qreal ratio;
};

class GlowStretched : public ::testing::TestWithParam<StretchedGlowCase> { };

TEST_P(GlowStretched, MatchesTheWholeOutlinesGlow)
{
    const auto [box, corner, radius, ratio] = GetParam();
    const int width = int(box.right() + 40);
    const int height = int(box.bottom() + 40);
    QImage whole = blank(width, height, ratio);
    QImage stretched = blank(width, height, ratio);
    {
        QPainter painter(&whole);
        Glow::drawPath(painter, ContinuousShape::roundedRect(box, corner), Qt::black, radius);
    }
    {
        QPainter painter(&stretched);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Glow::drawRoundedRect(painter, box, corner, Qt::black, radius);
    }
    int worst = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x)
            worst = std::max(worst, std::abs(qAlpha(whole.pixel(x, y)) - qAlpha(stretched.pixel(x, y))));
    }
    EXPECT_LE(worst, 2);
    EXPECT_GT(qAlpha(stretched.pixel(int((box.center().x()) * ratio), int(box.center().y() * ratio))), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes,
                         GlowStretched,
                         ::testing::Values(StretchedGlowCase{QRectF(30, 30, 600, 90), 14, 22, 1},
                                           StretchedGlowCase{QRectF(30, 30, 120, 900), 14, 22, 1},
                                           StretchedGlowCase{QRectF(30.5, 29.25, 400, 300), 10, 18, 2},
                                           StretchedGlowCase{QRectF(30, 30, 40, 30), 14, 22, 1},
                                           StretchedGlowCase{QRectF(30, 30, 300, 200), 0, 6, 1}));

TEST(Glow, TextGlowSitsAroundTheGlyphs)
{
    QImage image = blank(120, 40, 2);
    QPainter painter(&image);
    const QFont font = ODFont::mono(20, QFont::DemiBold);
    Glow::drawText(painter, QPointF(10, 28), QStringLiteral("88"), font, Qt::green, 6);
    painter.end();
    // Around the digits (device pixels at ratio 2), nothing far to the right.
    EXPECT_GT(image.pixelColor(2 * 20, 2 * 20).alpha(), 0);
    EXPECT_EQ(image.pixelColor(2 * 110, 2 * 20).alpha(), 0);
}

TEST(TextLine, ElidesAtTheTailOrInTheMiddle)
{
    const QFont font = ODFont::mono(12);
    const QString path = QStringLiteral("/scratch/nerith/projects/llama-finetune/logs/train.log");
    const qreal width = QFontMetricsF(font).horizontalAdvance(path) / 2;
    const QString tail = TextLine::elided(path, font, width, Qt::ElideRight);
    const QString middle = TextLine::elided(path, font, width, Qt::ElideMiddle);
    EXPECT_TRUE(tail.startsWith(u"/scratch") && tail.endsWith(u"…"));
    EXPECT_TRUE(middle.startsWith(u"/scratch") && middle.endsWith(u"train.log") && middle.contains(u"…"));
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(middle), width);
    EXPECT_EQ(TextLine::elided(QStringLiteral("short"), font, width, Qt::ElideRight), u"short");
}

TEST(TextLine, TrackingWidensTheLineAndIsCountedWhenEliding)
{
    const QFont plain = ODFont::title(12);
    const QFont wide = TextLine::tracked(plain, 2);
    const QString text = QStringLiteral("LAB HEALTH");
    const qreal plainWidth = QFontMetricsF(plain).horizontalAdvance(text);
    EXPECT_NEAR(QFontMetricsF(wide).horizontalAdvance(text), plainWidth + 2 * text.size(), 1);
    EXPECT_EQ(TextLine::elided(text, plain, plainWidth + 1, Qt::ElideRight), text);
    EXPECT_NE(TextLine::elided(text, wide, plainWidth + 1, Qt::ElideRight), text);
}

TEST(TextLine, ShrinksDownToTheMinimumScaleBeforeEliding)
{
    const QFont font = ODFont::mono(30, QFont::DemiBold);
    const QString value = QStringLiteral("1234.5 W");
    const qreal natural = QFontMetricsF(font).horizontalAdvance(value);

    const TextLine::Fitted roomy = TextLine::fit(value, font, natural + 1, 0.6);
    EXPECT_EQ(roomy.scale, 1);
    EXPECT_EQ(roomy.font, font);

    const TextLine::Fitted shrunk = TextLine::fit(value, font, natural * 0.8, 0.6);
    EXPECT_EQ(shrunk.text, value);
    EXPECT_LT(shrunk.scale, 0.81);
    EXPECT_GE(shrunk.scale, 0.6);
    EXPECT_LE(QFontMetricsF(shrunk.font).horizontalAdvance(shrunk.text), natural * 0.8);

    const TextLine::Fitted cut = TextLine::fit(value, font, natural * 0.4, 0.6);
    EXPECT_EQ(cut.scale, 0.6);
    EXPECT_NEAR(cut.font.pointSizeF(), font.pointSizeF() * 0.6, 0.01);
    EXPECT_TRUE(cut.text.endsWith(u"…"));
    EXPECT_LE(QFontMetricsF(cut.font).horizontalAdvance(cut.text), natural * 0.4);
}

TEST(TextLine, BaselinePlacesTheLineBox)
{
    const QFont font = ODFont::title(14);
    const QFontMetricsF metrics(font);
    const QRectF box(0, 10, 100, 40);
    EXPECT_EQ(TextLine::baseline(box, font, Qt::AlignTop), 10 + metrics.ascent());
    EXPECT_EQ(TextLine::baseline(box, font, Qt::AlignBottom), 50 - metrics.descent());
    EXPECT_EQ(TextLine::baseline(box, font, Qt::AlignBaseline), 50);
    // Centred: as much room above the ascent as below the descent.
    const qreal centred = TextLine::baseline(box, font, Qt::AlignVCenter);
    EXPECT_NEAR((centred - metrics.ascent()) - 10, 50 - (centred + metrics.descent()), 0.001);
}

TEST(TextLine, DrawsAlignedWithinTheBox)
{
    QImage image = blank(200, 30);
    QPainter painter(&image);
    const QFont font = ODFont::title(14, QFont::Bold);
    TextLine::draw(painter, QRectF(0, 0, 200, 30), QStringLiteral("MM"), font, Qt::white,
                   Qt::AlignRight | Qt::AlignVCenter);
    painter.end();
    int leftmost = 200;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                leftmost = std::min(leftmost, x);
    // Right-aligned: the ink sits in the last stretch of the box.
    EXPECT_GT(leftmost, 200 - QFontMetricsF(font).horizontalAdvance(QStringLiteral("MM")) - 3);
}

// Lines are shaped once and drawn from their kept glyphs afterwards: they must land where a plain drawText puts
// them (the baseline, fallback glyphs, tracking) and never be taken for another text or font.
struct KeptLineCase {
    const char* name;
    QString text;
    QFont font;
    qreal dpr;
};

class KeptLine : public ::testing::TestWithParam<KeptLineCase> { };

TEST_P(KeptLine, DrawsAsPlainTextDoesTheFirstTimeAndAfter)
{
    const KeptLineCase& line = GetParam();
    const QImage plain = plainLine(line.text, line.font, line.dpr);
    EXPECT_EQ(differing(keptLine(line.text, line.font, line.dpr), plain, 8), 0);
    EXPECT_EQ(differing(keptLine(line.text, line.font, line.dpr), plain, 8), 0) << "from the kept glyphs";
}

INSTANTIATE_TEST_SUITE_P(
    Lines,
    KeptLine,
    ::testing::Values(KeptLineCase{"mono", QStringLiteral("10:00:00"), ODFont::mono(10.5), 1},
                      KeptLineCase{"arrow", QStringLiteral("+ tcp 198.51.100.7:443 \u2192 10.0.0.5:443 python3"),
                                   ODFont::mono(10.5), 1},
                      KeptLineCase{"tracked", QStringLiteral("SSH AUTH \u00b7 LAST 30 MIN"),
                                   TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34), 1},
                      KeptLineCase{"tab", QStringLiteral("eth0\t1.2 MB/s"), ODFont::mono(10.5), 1},
                      KeptLineCase{"ratio2", QStringLiteral("eth0 \u21c5 1.2 MB/s"), ODFont::mono(10.5), 2}),
    [](const ::testing::TestParamInfo<KeptLineCase>& info) { return std::string(info.param.name); });

TEST(TextLine, KeptLinesAndMeasuresFollowTheirTextAndFont)
{
    const QFont font = ODFont::mono(10.5);
    const QImage first = keptLine(QStringLiteral("0.9.1"), font);
    const QImage second = keptLine(QStringLiteral("0.9.2"), font);
    EXPECT_GT(differing(first, second), 0);
    EXPECT_EQ(differing(second, plainLine(QStringLiteral("0.9.2"), font), 8), 0);
    const QFont bigger = ODFont::mono(14);
    EXPECT_EQ(differing(keptLine(QStringLiteral("0.9.2"), bigger), plainLine(QStringLiteral("0.9.2"), bigger), 8), 0);

    // Measures and fitted lines: a new size, a new tracking or a new width is measured again.
    const QString text = QStringLiteral("GPU INVENTORY");
    const qreal plainWidth = TextLine::advance(text, font);
    EXPECT_DOUBLE_EQ(plainWidth, QFontMetricsF(font).horizontalAdvance(text));
    EXPECT_DOUBLE_EQ(TextLine::advance(text, bigger), QFontMetricsF(bigger).horizontalAdvance(text));
    EXPECT_NEAR(TextLine::advance(text, TextLine::tracked(font, 2)), plainWidth + 2 * text.size(), 1);
    EXPECT_EQ(TextLine::fit(text, font, plainWidth + 1, 1).text, text);
    EXPECT_TRUE(TextLine::fit(text, font, plainWidth / 2, 1).text.endsWith(u"\u2026"));
    EXPECT_EQ(TextLine::elided(text, font, plainWidth + 1, Qt::ElideRight), text);
    EXPECT_NE(TextLine::elided(text, font, plainWidth / 2, Qt::ElideRight),
              TextLine::elided(text, font, plainWidth / 2, Qt::ElideMiddle));
}

// A translucent fill of a tall damaged region, as the sidebar and a kept picture's blit paint it: band by band
// it stays on this thread and covers exactly the region, where one fill of it wakes Qt's pool of threads.
TEST(DamagedRects, ATallRegionIsPaintedOnThisThreadAsOneFillWouldPaintIt)
{
    const QColor glass(20, 30, 60, 180);
    const QRegion region = QRegion(0, 0, 300, 500) - QRegion(100, 100, 40, 250) + QRegion(320, 20, 10, 130);
    QImage banded = blank(340, 520);
    QImage whole = blank(340, 520);
    const QHash<QString, QByteArray> before = pooledThreadWaits();

    {
        QPainter painter(&banded);
        DamagedRects::paint(painter, region, [&](const QRect& band) {
            EXPECT_LE(band.height(), DamagedRects::bandLines);
            painter.fillRect(band, glass);
        });
    }
    EXPECT_EQ(pooledThreadWaits(), before) << "a band woke Qt's pool of threads";

    {
        QPainter painter(&whole);
        painter.setClipRegion(region);
        painter.fillRect(region.boundingRect(), glass);
    }
    EXPECT_NE(pooledThreadWaits(), before) << "one fill did not wake the pool either: this check sees nothing";
    EXPECT_EQ(differing(banded, whole), 0);
}

TEST(PictureCache, DrawsAgainForANewKeySizeOrPixelRatioOnly)
{
    PictureCache::clear();
    int draws = 0;
    const auto picture = [&](const QString& key, QSize size, qreal dpr, QColor colour) {
        return PictureCache::picture(key, size, dpr, [&](QPainter& painter) {
            ++draws;
            painter.fillRect(QRectF(0, 0, 4, 4), colour);
        });
    };
    const QImage red = picture(QStringLiteral("test|red"), QSize(10, 10), 1, Qt::red);
    EXPECT_EQ(picture(QStringLiteral("test|red"), QSize(10, 10), 1, Qt::red), red);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(picture(QStringLiteral("test|blue"), QSize(10, 10), 1, Qt::blue).pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(picture(QStringLiteral("test|red"), QSize(12, 10), 1, Qt::red).size(), QSize(12, 10));
    const QImage sharp = picture(QStringLiteral("test|red"), QSize(10, 10), 2, Qt::red);
    EXPECT_EQ(sharp.size(), QSize(20, 20));
    EXPECT_EQ(sharp.devicePixelRatio(), 2);
    EXPECT_EQ(draws, 4);
    EXPECT_TRUE(picture(QStringLiteral("test|none"), QSize(0, 10), 1, Qt::red).isNull());
}

} // namespace
