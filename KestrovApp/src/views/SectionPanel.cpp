#include "views/SectionPanel.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "views/FlightDeckCornerBrackets.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal accentBarWidth = 3;
constexpr qreal accentBarHeight = 32;
constexpr qreal headerSpacing = 10;
constexpr qreal stackSpacing = 14;
// The card's shadow: black at 0.26, blurred by 18, 10 down; a glow reaches 1.5 times its radius.
constexpr qreal shadowRadius = 18;
constexpr qreal shadowDrop = 10;
constexpr int shadowReach = 27;

const QString liveText = QStringLiteral("LIVE");

QFont titleFont(const OrivTheme& theme)
{
    return TextLine::tracked(theme.typography.sectionTitle, 1.2);
}

QFont chipFont(const OrivTheme& theme)
{
    return TextLine::tracked(theme.typography.micro, 1.4);
}

// Room kept free in the header (a box layout puts no spacing beside a spacer item, so an empty widget).
QWidget* fixedRoom(QSizeF size)
{
    auto* room = new QWidget;
    room->setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    return room;
}

} // namespace

SectionPanel::SectionPanel(
    const QString& title, const QString& subtitle, bool equalizeHeight, QWidget* content, QWidget* parent)
    : ODSurface(Look::glass,
                OrivTheme::velmarDanth().geometry.cardRadius,
                OrivTheme::velmarDanth().geometry.cardInnerPadding,
                equalizeHeight,
                parent)
    , m_theme(OrivTheme::velmarDanth())
    , m_title(title)
{
    setOverhang(QMargins(shadowReach, shadowReach - int(shadowDrop), shadowReach, shadowReach + int(shadowDrop)));
    setContent(makeBody(subtitle, equalizeHeight, content));
}

void SectionPanel::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
}

QString SectionPanel::subtitle() const
{
    return m_subtitle->text();
}

QSizeF SectionPanel::liveChipSize()
{
    const QFontMetricsF metrics(chipFont(OrivTheme::velmarDanth()));
    return {metrics.horizontalAdvance(liveText) + 14, metrics.height() + 6};
}

QWidget* SectionPanel::makeBody(const QString& subtitle, bool equalizeHeight, QWidget* content)
{
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(stackSpacing));

    // The accent bar and the chip are painted by the card; the header keeps their room free.
    auto* header = new QHBoxLayout;
    header->setSpacing(int(headerSpacing));
    header->addWidget(fixedRoom({accentBarWidth, accentBarHeight}), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* titleLine = new LineLimitedText(titleFont(m_theme), m_theme.palette.inkPrimary, 1);
    titleLine->setObjectName(QStringLiteral("sectionPanelTitle"));
    titleLine->setText(m_title.toUpper());
    auto* subtitleLines = new LineLimitedText(m_theme.typography.sectionSubtitle, m_theme.palette.inkSecondary, 2);
    subtitleLines->setObjectName(QStringLiteral("sectionPanelSubtitle"));
    subtitleLines->setText(subtitle);
    m_subtitle = subtitleLines;
    titles->addWidget(titleLine);
    titles->addWidget(subtitleLines);
    titles->setAlignment(Qt::AlignTop);
    header->addLayout(titles, 1);
    header->addWidget(fixedRoom(liveChipSize()), 0, Qt::AlignTop);
    stack->addLayout(header);

    if (content)
        stack->addWidget(content);
    if (equalizeHeight) {
        stack->addStretch(1);
        body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
    return body;
}

void SectionPanel::paintComponent(QPainter& painter, const QRectF& box) const
{
    const qreal radius = m_theme.geometry.cardRadius;
    const OrivTheme::Palette& palette = m_theme.palette;
    const QPainterPath card = ContinuousShape::roundedRect(box, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    Glow::drawRoundedRect(painter, box.translated(0, shadowDrop), radius, ODColor::withOpacity(Qt::black, 0.26),
                          shadowRadius);

    painter.setPen(Qt::NoPen);
    painter.fillPath(card, palette.surface);
    QLinearGradient layer(box.topLeft(), box.bottomRight());
    layer.setColorAt(0, ODColor::withOpacity(palette.surfaceElevated, 0.78));
    layer.setColorAt(1, ODColor::withOpacity(palette.surface, 0.7));
    painter.fillPath(card, layer);

    const QRectF edge = ODGlass::insideEdge(box);
    painter.setPen(QPen(ODColor::withOpacity(palette.surfaceStroke, 0.85), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousShape::roundedRect(edge, radius));
    const qreal side = FlightDeckCornerBrackets::side;
    FlightDeckCornerBrackets::paint(painter, QRectF(box.right() - side, box.top(), side, side),
                                    ODColor::withOpacity(palette.accent, 0.55));

    const qreal padding = m_theme.geometry.cardInnerPadding;
    paintHeaderMarks(painter, box.adjusted(padding, padding, -padding, -padding));
    painter.restore();
}

void SectionPanel::paintHeaderMarks(QPainter& painter, const QRectF& inner) const
{
    const OrivTheme::Palette& palette = m_theme.palette;
    const QRectF bar(inner.topLeft(), QSizeF(accentBarWidth, accentBarHeight));
    QPainterPath barPath;
    barPath.addRect(bar);
    Glow::drawPath(painter, barPath, ODColor::withOpacity(palette.accent, 0.45), 7);
    painter.fillRect(bar, palette.accent);

    const QSizeF chipSize = liveChipSize();
    const QRectF chip(QPointF(inner.right() - chipSize.width(), inner.top()), chipSize);
    const QPainterPath chipShape
        = ContinuousShape::roundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), m_theme.geometry.chipRadius);
    painter.fillPath(chipShape, ODColor::withOpacity(palette.accentAlt, 0.08));
    painter.setPen(QPen(ODColor::withOpacity(palette.accentAlt, 0.26), 1));
    painter.drawPath(chipShape);
    TextLine::draw(painter, chip, liveText, chipFont(m_theme), palette.accentAlt, Qt::AlignCenter);
}

} // namespace kestrov
