#include "screens/inference/controls/ODRegistryRowButton.h"

#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 8;
constexpr qreal tileSide = 26;
constexpr qreal gap = 10;

QFont nameFont()
{
    return ODFont::mono(12);
}

QFont precisionFont()
{
    return ODFont::mono(9.5);
}

QFont gpuFont()
{
    return ODFont::mono(10);
}

QFont tagFont()
{
    return ODFont::mono(9);
}

qreal advance(const QFont& font, const QString& text)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

// A capsule outlined 1 pixel around `text`, its right edge at `right`; returns its left edge.
qreal drawCapsule(QPainter& painter,
                  qreal right,
                  qreal centreY,
                  const QString& text,
                  const QFont& font,
                  const QColor& textColor,
                  const QColor& outline,
                  QSizeF padding)
{
    const qreal height = std::ceil(QFontMetricsF(font).height() + 2 * padding.height());
    const QRectF box(right - advance(font, text) - 2 * padding.width(), centreY - height / 2,
                     advance(font, text) + 2 * padding.width(), height);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousShape::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    TextLine::draw(painter, box, text, font, textColor, Qt::AlignCenter);
    return box.left();
}

} // namespace

ODRegistryRowButton::ODRegistryRowButton(QWidget* parent)
    : ODControl(parent)
{
    setObjectName(QStringLiteral("registry-row"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(minimumHeight));
    setCursor(Qt::PointingHandCursor);
}

QSize ODRegistryRowButton::sizeHint() const
{
    return {320, int(minimumHeight)};
}

QSize ODRegistryRowButton::minimumSizeHint() const
{
    return {int(2 * padX + tileSide), int(minimumHeight)};
}

void ODRegistryRowButton::setRow(const ODRegistryRow& row)
{
    m_row = row;
    setEnabled(row.enabled);
    setAccessibleName(row.name);
    const qint64 now = MotionClock::now();
    if (!m_set)
        m_opacity.jumpTo(row.opacity);
    else if (m_opacity.target() != row.opacity)
        m_opacity.setTarget(row.opacity, m_motion, now);
    m_set = true;
    if (m_opacity.isMoving(now)) {
        MotionClock::transitions().subscribe(this, [this] {
            update();
            if (!m_opacity.isMoving(MotionClock::now()))
                MotionClock::transitions().unsubscribe(this);
        });
    }
    update();
}

bool ODRegistryRowButton::hitButton(const QPoint& pos) const
{
    return ContinuousShape::roundedRect(QRectF(rect()), radius).contains(pos);
}

void ODRegistryRowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity.value(MotionClock::now()));
    const QRectF whole = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_row.selected) {
        const QPainterPath shape = ContinuousShape::roundedRect(whole, radius);
        painter.fillPath(shape, ODColor::withOpacity(ODColor::teal, 0.08));
        painter.setPen(QPen(ODColor::withOpacity(ODColor::teal, 0.35), 1));
        painter.drawPath(shape);
    }

    const qreal centreY = height() / 2.0;
    const QRectF tile(padX, centreY - tileSide / 2, tileSide, tileSide);
    painter.fillPath(ContinuousShape::roundedRect(tile, 7),
                     ODColor::withOpacity(m_row.tint, m_row.selected ? 0.2 : 0.12));
    const qreal icon = SymbolIcons::sideForPointSize(12);
    SymbolIcons::paint(painter, m_row.icon, QRectF(tile.center().x() - icon / 2, centreY - icon / 2, icon, icon),
                       m_row.tint, QFont::Medium);

    // From the right: the check mark (always taking its room), the tag, the GPU count, the precision chip.
    qreal right = width() - padX;
    const qreal check = SymbolIcons::sideForPointSize(10);
    if (m_row.selected)
        SymbolIcons::paint(painter, u"checkmark", QRectF(right - check, centreY - check / 2, check, check),
                           ODColor::teal, QFont::DemiBold);
    right -= check + gap;
    if (!m_row.downloaded)
        right = drawCapsule(painter, right, centreY, QStringLiteral("not downloaded"), tagFont(), ODColor::textDim,
                            ODColor::hairline, {7, 2})
            - gap;
    if (m_row.gpus) {
        const qreal width = advance(gpuFont(), *m_row.gpus);
        TextLine::draw(painter, QRectF(right - width, 0, width, height()), *m_row.gpus, gpuFont(), ODColor::textDim,
                       Qt::AlignRight | Qt::AlignVCenter);
        right -= width + gap;
    }
    if (m_row.precision) {
        const QColor chip = m_row.selected ? ODColor::teal : ODColor::textTertiary;
        right = drawCapsule(painter, right, centreY, *m_row.precision, precisionFont(), chip,
                            ODColor::withOpacity(chip, 0.45), {8, 1.5})
            - gap;
    }
    // The name takes what is left, at least 8 pixels short of the tags.
    const qreal left = tile.right() + gap;
    const qreal nameRight = right + gap - 8;
    TextLine::draw(painter, QRectF(left, 0, std::max<qreal>(0, nameRight - left), height()), m_row.name, nameFont(),
                   ODColor::textBright, Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideRight);
}

} // namespace kestrov
