#include "shell/sidebar/ODNavRow.h"

#include "design/components/ODNavBadge.h"
#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QBitmap>
#include <QPainter>
#include <QRegion>

namespace kestrov {

namespace {

constexpr qreal padX = 9;
constexpr qreal padY = 6;
constexpr qreal tileSide = 28;
constexpr qreal gap = 11;
constexpr qreal minimumSpace = 4;
constexpr qreal iconPoints = 14;

QFont titleFont(bool selected)
{
    return ODFont::title(12.5, selected ? QFont::DemiBold : QFont::Medium);
}

QFont::Weight iconWeight(bool selected)
{
    return selected ? QFont::DemiBold : QFont::Medium;
}

} // namespace

ODNavRow::ODNavRow(ODSidebarRow value, QWidget* parent)
    : ODControl(parent)
{
    checkOnlyByOwner();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, [this] { pressTo(1); });
    connect(this, &QAbstractButton::released, this, [this] { pressTo(0); });
    m_value = std::move(value);
    applyValue();
}

void ODNavRow::setValue(ODSidebarRow value)
{
    if (value == m_value)
        return;
    m_value = std::move(value);
    applyValue();
}

void ODNavRow::applyValue()
{
    setAccessibleName(m_value.title);
    setToolTip(m_value.title);
    setChecked(m_value.selected);
    m_picture = QImage();
    update();
}

QString ODNavRow::shownTitle() const
{
    return TextLine::elided(m_value.title, titleFont(m_value.selected), titleBox(rect()).width(), Qt::ElideRight);
}

QSize ODNavRow::sizeHint() const
{
    return QSize(194, rowHeight);
}

QSize ODNavRow::minimumSizeHint() const
{
    return QSize(int(2 * padX + tileSide), rowHeight);
}

QPainterPath ODNavRow::symbolOutline(const QString& icon, const QRectF& box, QFont::Weight weight)
{
    const QPixmap pixmap = SymbolIcons::pixmap(icon, box.width(), Qt::black, weight, 1);
    QPainterPath outline;
    if (pixmap.isNull())
        return outline;
    outline.addRegion(QRegion(pixmap.mask()));
    return outline.translated(box.topLeft());
}

qreal ODNavRow::pressedScale(qreal progress)
{
    return 1 - 0.03 * progress;
}

qreal ODNavRow::pressedOpacity(qreal progress)
{
    return 1 - 0.15 * progress;
}

void ODNavRow::pressTo(double target)
{
    m_press.setTarget(target, Motion::easeOut(pressSeconds), MotionClock::now());
    MotionClock::transitions().subscribe(this, [this] {
        update();
        if (!m_press.isMoving(MotionClock::now()))
            MotionClock::transitions().unsubscribe(this);
    });
    update();
}

QRectF ODNavRow::titleBox(const QRectF& box) const
{
    const QRectF content = box.adjusted(padX, padY, -padX, -padY);
    qreal right = content.right() - minimumSpace;
    if (m_value.badge)
        right -= ODNavBadge::size(m_value.badge->text).width();
    const qreal left = content.left() + tileSide + gap;
    return QRectF(left, content.top(), std::max<qreal>(right - left, 0), content.height());
}

void ODNavRow::paintRow(QPainter& painter, const QRectF& box) const
{
    const bool selected = m_value.selected;
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = ContinuousShape::roundedRect(box, 11);
    if (selected) {
        painter.fillPath(outline, ODColor::withOpacity(ODColor::teal, 0.09));
        painter.strokePath(ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10.5),
                           QPen(ODColor::withOpacity(ODColor::teal, 0.24), 1));
    }
    const QRectF content = box.adjusted(padX, padY, -padX, -padY);
    const QRectF tile(content.left(), content.center().y() - tileSide / 2, tileSide, tileSide);
    painter.fillPath(ContinuousShape::roundedRect(tile, 8), ODColor::withOpacity(m_value.tint, selected ? 0.2 : 0.11));
    const qreal iconSide = SymbolIcons::sideForPointSize(iconPoints);
    const QRectF icon(tile.center() - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide));
    if (selected)
        Glow::drawPath(painter, symbolOutline(m_value.icon, icon, iconWeight(selected)),
                       ODColor::withOpacity(m_value.tint, 0.7), 5);
    SymbolIcons::paint(painter, m_value.icon, icon, m_value.tint, iconWeight(selected));

    TextLine::draw(painter, titleBox(box), m_value.title, titleFont(selected),
                   selected ? ODColor::textBright : ODColor::textSecondary);
    if (m_value.badge) {
        const QSizeF size = ODNavBadge::size(m_value.badge->text);
        ODNavBadge::paint(
            painter, QRectF(QPointF(content.right() - size.width(), content.center().y() - size.height() / 2), size),
            *m_value.badge);
    }
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, outline);
}

void ODNavRow::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.size() != size() * dpr || m_picture.devicePixelRatio() != dpr) {
        m_picture = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        paintRow(picture, QRectF(rect()));
    }
    const qreal progress = m_press.value(MotionClock::now());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, progress > 0);
    painter.setOpacity(pressedOpacity(progress));
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(pressedScale(progress), pressedScale(progress));
    painter.translate(-centre);
    painter.drawImage(QPointF(0, 0), m_picture);
}

void ODNavRow::resizeEvent(QResizeEvent* event)
{
    ODControl::resizeEvent(event);
    m_picture = QImage();
}

void ODNavRow::focusInEvent(QFocusEvent* event)
{
    ODControl::focusInEvent(event);
    m_picture = QImage();
    update();
}

void ODNavRow::focusOutEvent(QFocusEvent* event)
{
    ODControl::focusOutEvent(event);
    m_picture = QImage();
    update();
}

} // namespace kestrov
