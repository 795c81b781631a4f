#include "screens/students/cards/FairShareBar.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemFont.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal spacing = 10;
constexpr qreal rankWidth = 22;
constexpr qreal nameWidth = 100;
constexpr qreal hoursWidth = 50;
constexpr qreal rowHeight = 18;

QRectF track(const QRectF& box)
{
    const qreal left = box.left() + rankWidth + spacing + nameWidth + spacing;
    const qreal right = box.right() - hoursWidth - spacing;
    return {left, box.center().y() - FairShareBar::trackHeight / 2, std::max<qreal>(0, right - left),
            FairShareBar::trackHeight};
}

} // namespace

FairShareBar::FairShareBar(FairShareBarFigures figures, QWidget* parent)
    : ODValueView(std::move(figures), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF FairShareBar::trackBox() const
{
    return track(QRectF(rect()));
}

QRectF FairShareBar::barBox() const
{
    const QRectF box = trackBox();
    return {box.left(), box.top(), m_value.barWidth(box.width()), box.height()};
}

std::optional<qreal> FairShareBar::markerX() const
{
    if (!m_value.marker)
        return std::nullopt;
    const QRectF box = trackBox();
    return box.left() + box.width() * *m_value.marker;
}

QSize FairShareBar::sizeHint() const
{
    return {480, int(rowHeight)};
}

QSize FairShareBar::minimumSizeHint() const
{
    return {int(rankWidth + nameWidth + hoursWidth + 3 * spacing + 20), int(rowHeight)};
}

void FairShareBar::paintComponent(QPainter& painter, const QRectF& box) const
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    painter.setRenderHint(QPainter::Antialiasing);
    TextLine::draw(painter, QRectF(box.left(), box.top(), rankWidth, box.height()), m_value.rankText,
                   systemFont(9, QFont::Black, true), m_value.rankColor, Qt::AlignRight | Qt::AlignVCenter);
    TextLine::draw(painter, QRectF(box.left() + rankWidth + spacing, box.top(), nameWidth, box.height()),
                   m_value.username, theme.typography.cardBody, theme.palette.inkPrimary);
    const QRectF trackRect = track(box);
    painter.fillPath(ContinuousShape::roundedRect(trackRect, 3), theme.palette.surface);
    const QRectF bar(trackRect.left(), trackRect.top(), m_value.barWidth(trackRect.width()), trackRect.height());
    painter.fillPath(ContinuousShape::roundedRect(bar, 3), m_value.barColor);
    if (m_value.marker) {
        const qreal x = trackRect.left() + trackRect.width() * *m_value.marker;
        painter.fillRect(QRectF(x - 0.75, box.center().y() - 9, 1.5, 18), QColor(255, 255, 255, 128));
    }
    TextLine::draw(painter, QRectF(box.right() - hoursWidth, box.top(), hoursWidth, box.height()), m_value.hoursText,
                   systemFont(10, QFont::DemiBold, true), m_value.hoursColor, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace kestrov
