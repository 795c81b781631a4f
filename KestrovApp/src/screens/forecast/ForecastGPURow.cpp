#include "screens/forecast/ForecastGPURow.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/OrivTheme.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal verticalPadding = 8;
constexpr qreal barHeight = 34;
constexpr qreal spacing = 12;
constexpr qreal checkSide = 11;

QFont mono(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

ForecastGPURow::ForecastGPURow(ForecastFigures::GPURow row, QWidget* parent)
    : QWidget(parent)
    , m_row(std::move(row))
    , m_titleFont(mono(12))
    , m_timeFont(mono(14))
{
    m_titleFont.setWeight(QFont::DemiBold);
    m_timeFont.setBold(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize ForecastGPURow::sizeHint() const
{
    return {320, static_cast<int>(2 * verticalPadding + barHeight)};
}

QSize ForecastGPURow::minimumSizeHint() const
{
    return {160, sizeHint().height()};
}

void ForecastGPURow::paintEvent(QPaintEvent*)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    const QColor tint = ForecastFigures::color(m_row.tone, theme);
    const QFont& meta = theme.typography.cardMeta;
    const QFontMetricsF metaMetrics(meta);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawPath(ContinuousShape::roundedRect(QRectF(0, middle - barHeight / 2, 3, barHeight), 2));

    // The time to free on the right, then the texts in what is left.
    const QFontMetricsF timeMetrics(m_timeFont);
    const qreal timeWidth = std::max(timeMetrics.horizontalAdvance(m_row.timeToFree),
                                     m_row.estimated ? metaMetrics.horizontalAdvance(QStringLiteral("est.")) : 0.0);
    const qreal timeBlock = timeMetrics.height() + (m_row.estimated ? 2 + metaMetrics.height() : 0);
    const qreal timeTop = middle - timeBlock / 2;
    painter.setFont(m_timeFont);
    painter.setPen(tint);
    painter.drawText(QRectF(width() - timeWidth, timeTop, timeWidth, timeMetrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, m_row.timeToFree);
    if (m_row.estimated) {
        painter.setFont(meta);
        painter.setPen(theme.palette.inkTertiary);
        painter.drawText(
            QRectF(width() - timeWidth, timeTop + timeMetrics.height() + 2, timeWidth, metaMetrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("est."));
    }

    const qreal left = 3 + spacing;
    const qreal textWidth = std::max(0.0, width() - timeWidth - spacing - left);
    const QFontMetricsF titleMetrics(m_titleFont);
    const qreal block = titleMetrics.height() + 2 + metaMetrics.height();
    const qreal top = middle - block / 2;
    const QString title = TextLine::elided(m_row.title, m_titleFont, textWidth, Qt::ElideMiddle);
    painter.setFont(m_titleFont);
    painter.setPen(theme.palette.inkPrimary);
    painter.drawText(QRectF(left, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    const qreal nameLeft = left + titleMetrics.horizontalAdvance(title) + 6;
    if (nameLeft < left + textWidth) {
        painter.setFont(meta);
        painter.setPen(theme.palette.inkTertiary);
        const qreal nameWidth = left + textWidth - nameLeft;
        painter.drawText(QRectF(nameLeft, top, nameWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         TextLine::elided(m_row.gpuName, meta, nameWidth, Qt::ElideRight));
    }

    qreal statusLeft = left;
    const qreal statusTop = top + titleMetrics.height() + 2;
    if (m_row.reportedETA) {
        SymbolIcons::paint(painter, QStringLiteral("checkmark.circle.fill"),
                           QRectF(left, statusTop + (metaMetrics.height() - checkSide) / 2, checkSide, checkSide),
                           theme.palette.success);
        statusLeft += checkSide + 4;
    }
    painter.setFont(meta);
    painter.setPen(theme.palette.inkSecondary);
    painter.drawText(QRectF(statusLeft, statusTop, std::max(0.0, left + textWidth - statusLeft), metaMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_row.status);
}

} // namespace kestrov
