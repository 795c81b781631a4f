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
