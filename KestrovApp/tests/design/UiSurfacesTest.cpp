#include "design/paint/ContinuousShape.h"
#include "design/paint/PictureCache.h"
#include "design/surfaces/ODCard.h"
#include "design/surfaces/ODDivider.h"
#include "design/surfaces/ODGlass.h"
#include "design/surfaces/ODWell.h"
#include "design/tokens/ODColor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

// `surface` drawn over `below` (the canvas colour, or a glow).
QImage onCanvas(QWidget& surface, const QColor& below = ODColor::canvas)
{
    QImage image(surface.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(below);
    surface.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor over(const QColor& top, const QColor& bottom)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

void expectNear(const QColor& actual, const QColor& expected)
{
    EXPECT_NEAR(actual.red(), expected.red(), 1);
    EXPECT_NEAR(actual.green(), expected.green(), 1);
    EXPECT_NEAR(actual.blue(), expected.blue(), 1);
}

QWidget* content(int height)
{
    auto* box = new QWidget;
    box->setFixedHeight(height);
    return box;
}

TEST(UiSurfaces, CardAndNestedPanelTintAndBorder)
{
    ODCard card(10, true);
    ODSurface nested(ODSurface::Look::nestedGlass, 16, 10, true);
    ODWell well(10, true);
    for (QWidget* surface : std::initializer_list<QWidget*>{&card, &nested, &well})
        surface->resize(200, 100);

    const QImage cardImage = onCanvas(card);
    const QImage nestedImage = onCanvas(nested);
    const QImage wellImage = onCanvas(well);
    expectNear(cardImage.pixelColor(100, 50), over(ODColor::panel, ODColor::canvas));
    expectNear(nestedImage.pixelColor(100, 50), over(ODColor::nested, ODColor::canvas));
    expectNear(wellImage.pixelColor(100, 50), over(ODColor::well, ODColor::canvas));
    // Over a glow a nested panel is darker inside, and fainter at its edge, than a card.
    const QColor glow(90, 60, 140);
    EXPECT_LT(onCanvas(nested, glow).pixelColor(100, 50).lightness(),
              onCanvas(card, glow).pixelColor(100, 50).lightness());
    EXPECT_LT(nestedImage.pixelColor(100, 0).lightness(), cardImage.pixelColor(100, 0).lightness());
    // The border is brighter than the tint beside it, all around; the corners are round, so the very corner
    // pixel stays canvas.
    for (QPoint edge : {QPoint(100, 0), QPoint(100, 99), QPoint(0, 50), QPoint(199, 50)})
        EXPECT_GT(cardImage.pixelColor(edge).lightness(), cardImage.pixelColor(100, 50).lightness());
    EXPECT_EQ(cardImage.pixel(0, 0), ODColor::canvas.rgb());
}

// A panel as tall as a queue of thousands of rows keeps no picture of its whole height: each exposed part, near
// its top, in its middle and at its bottom edge, is drawn as a short panel would draw it, again after a scroll.
TEST(UiSurfaces, APanelFarTallerThanAWindowPaintsEachExposedPartLikeAShortOne)
{
    ODCard tall(10, true);
    tall.resize(300, 150000);
    const auto part = [&tall](int top) {
        QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(ODColor::canvas);
        tall.render(&image, QPoint(), QRegion(0, top, 300, 100), QWidget::DrawChildren);
        return image;
    };
    for (const int top : {0, 75000, 149900, 20}) {
        const QImage image = part(top);
        expectNear(image.pixelColor(150, 50), over(ODColor::panel, ODColor::canvas));
        EXPECT_GT(image.pixelColor(0, 50).lightness(), image.pixelColor(150, 50).lightness()) << top;
        EXPECT_GT(image.pixelColor(299, 50).lightness(), image.pixelColor(150, 50).lightness()) << top;
    }
    EXPECT_GT(part(0).pixelColor(150, 0).lightness(), part(0).pixelColor(150, 50).lightness());
    EXPECT_GT(part(149900).pixelColor(150, 99).lightness(), part(149900).pixelColor(150, 50).lightness());
}

TEST(UiSurfaces, SquareGlassKeepsItsBorder)
{
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(ODColor::canvas);
    QPainter painter(&image);
    ODGlass{0, false}.paint(painter, ODGlass::insideEdge(QRectF(0, 0, 100, 60)));
    painter.end();
    for (QPoint edge : {QPoint(0, 0), QPoint(50, 0), QPoint(99, 59)})
        EXPECT_GT(image.pixelColor(edge).lightness(), image.pixelColor(50, 30).lightness());
}

// A glass on whole pixels is copied from a kept picture; the copy must look as the glass drawn in place does, over
// anything (a gradient here), and later glasses of that size must draw nothing afresh. A glass between pixels or
// under a scale is drawn in place.
TEST(UiSurfaces, GlassOnWholePixelsIsCopiedFromAPictureThatLooksAsDrawnInPlace)
{
    const auto backdrop = [] {
        QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 240, 120);
        gradient.setColorAt(0, QColor(200, 40, 90));
        gradient.setColorAt(1, QColor(20, 160, 230));
        painter.fillRect(image.rect(), gradient);
        return image;
    };
    const auto maxDifference = [](const QImage& a, const QImage& b) {
        int most = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                 std::abs(p.blue() - q.blue())});
            }
        }
        return most;
    };
    struct Case {
        const char* name;
        QRectF edge;
        QTransform transform;
        bool copied;
    };
    const Case cases[] = {
        {"a row in its widget", ODGlass::insideEdge(QRectF(10, 20, 200, 44)), {}, true},
        {"scrolled by whole pixels", ODGlass::insideEdge(QRectF(0, 0, 200, 44)), QTransform::fromTranslate(12, 30),
         true},
        {"between pixels", QRectF(10.25, 20.75, 199, 43), {}, false},
        {"scaled", ODGlass::insideEdge(QRectF(0, 0, 100, 40)), QTransform::fromScale(1.5, 1.5), false},
    };
    for (const Case& c : cases) {
        PictureCache::clear();
        const qint64 drawnBefore = PictureCache::drawnCount();
        QImage copied = backdrop();
        {
            QPainter painter(&copied);
            painter.setTransform(c.transform);
            ODGlass{12, true}.paint(painter, c.edge);
            ODGlass{12, true}.paint(painter, c.edge.translated(0, 50));
        }
        EXPECT_EQ(PictureCache::drawnCount() - drawnBefore, c.copied ? 1 : 0) << c.name;

        QImage inPlace = backdrop();
        {
            QPainter painter(&inPlace);
            painter.setTransform(c.transform);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const QRectF& edge : {c.edge, c.edge.translated(0, 50)}) {
                const QPainterPath outline = ContinuousShape::roundedRect(edge, 12);
                painter.fillPath(outline, ODColor::nested);
                painter.strokePath(outline, QPen(ODColor::nestedSeam, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            }
        }
        // Blending the border onto the fill first, then the whole onto the backdrop, rounds differently.
        EXPECT_LE(maxDifference(copied, inPlace), 2) << c.name;
    }
}

TEST(UiSurfaces, FillingCardsTakeTheRowHeightOthersKeepTheirOwnAndCentre)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* filling = new ODCard(10, true);
    filling->setContent(content(20));
    auto* fitting = new ODCard(10, false);
    fitting->setContent(content(20));
    auto* tall = new ODCard(10, false);
    tall->setContent(content(100));
    layout->addWidget(filling);
    layout->addWidget(fitting);
    layout->addWidget(tall);
    row.resize(600, 120);
    row.show();
    QApplication::processEvents();

    EXPECT_EQ(tall->height(), 120);
    EXPECT_EQ(filling->height(), 120);
    EXPECT_EQ(filling->content()->geometry(), QRect(10, 10, filling->width() - 20, 20)); // pinned to the top
    EXPECT_EQ(fitting->height(), 40);
    EXPECT_EQ(fitting->y(), 40); // centred
    // Wrapped text gets the height it needs at the width the card ends up with.
    auto* label = new QLabel(QStringLiteral("words that wrap onto a second and a third line in a narrow card"));
    label->setWordWrap(true);
    auto* wrapped = new ODCard(10, false);
    wrapped->setContent(label);
    layout->addWidget(wrapped);
    QApplication::processEvents();
    EXPECT_EQ(wrapped->height(), label->heightForWidth(wrapped->width() - 20) + 20);
    EXPECT_GE(label->height(), label->fontMetrics().height() * 2);
    // Cards are as wide as offered, whatever their content.
    EXPECT_EQ(filling->width() + fitting->width() + tall->width() + wrapped->width() + 3 * layout->spacing(), 600);
}

TEST(UiSurfaces, DividerIsOneFaintPixel)
{
    ODDivider divider;
    EXPECT_EQ(divider.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(divider.maximumHeight(), 1);
    EXPECT_NEAR(ODDivider::color().alphaF(), 0.08, 0.001);
    EXPECT_EQ(ODDivider::color().rgb(), ODColor::hairline.rgb());
}

} // namespace

TEST(UiSurfaces, FittingCardFollowsContentThatGrowsAtTheSameWidth)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* label = new QLabel(QStringLiteral("one line"));
    label->setWordWrap(true);
    auto* card = new ODCard(10, false);
    card->setContent(label);
    layout->addWidget(card);
    layout->addStretch(1);
    column.resize(240, 400);
    column.show();
    QApplication::processEvents();
    const int before = card->height();

    label->setText(QStringLiteral("a much longer text that has to wrap onto several lines in a card this narrow"));
    // The card's new limit is laid out by its parent's layout on the turn after.
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_GT(card->height(), before);
    EXPECT_EQ(card->height(), label->heightForWidth(card->width() - 20) + 20);
}
