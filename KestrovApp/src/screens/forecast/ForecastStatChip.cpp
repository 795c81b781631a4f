#include "screens/forecast/ForecastStatChip.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal horizontalPadding = 7;
constexpr qreal verticalPadding = 3;
constexpr qreal gap = 4;

} // namespace

ForecastStatChip::ForecastStatChip(ForecastFigures::StatChip chip, QWidget* parent)
    : QWidget(parent)
    , m_chip(std::move(chip))
    , m_labelFont(OrivTheme::velmarDanth().typography.cardMeta)
    , m_valueFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    m_valueFont.setPixelSize(11);
    m_valueFont.setBold(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ForecastStatChip::sizeHint() const
{
    const QFontMetricsF label(m_labelFont);
    const QFontMetricsF value(m_valueFont);
    const qreal width
        = 2 * horizontalPadding + label.horizontalAdvance(m_chip.label) + gap + value.horizontalAdvance(m_chip.value);
    const qreal height = 2 * verticalPadding + std::max(label.height(), value.height());
    return {qCeil(width), qCeil(height)};
}

void ForecastStatChip::paintEvent(QPaintEvent*)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    const QColor tint = ForecastFigures::color(m_chip.tone, theme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ODColor::withOpacity(tint, 0.2), 1));
    painter.setBrush(ODColor::withOpacity(tint, 0.1));
    painter.drawPath(ContinuousShape::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4));

    const QRectF inner = QRectF(rect()).adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    painter.setFont(m_labelFont);
    painter.setPen(theme.palette.inkTertiary);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, m_chip.label);
    painter.setFont(m_valueFont);
    painter.setPen(tint);
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, m_chip.value);
}

} // namespace kestrov
