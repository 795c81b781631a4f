#include "screens/story/ODStoryButton.h"

#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/tokens/ODColor.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace kestrov {

namespace {

constexpr qreal markSide = 10;
constexpr qreal markSpacing = 6;
constexpr int markRoom = int(markSide + markSpacing);

// A quarter-and-a-bit arc over a faint ring, turning once a second.
void paintProgress(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 1.5;
    const QRectF ring = box.adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(ODColor::withOpacity(color, 0.25), stroke));
    painter.drawEllipse(ring);
    const int turn = int((MotionClock::now() % 1000) * 360 / 1000);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, (90 - turn) * 16, -100 * 16);
    painter.restore();
}

} // namespace

ODStoryButton::ODStoryButton(const QString& text, Style style, const QColor& tint, QWidget* parent)
    : ODButton(text, style, tint, parent)
    , m_shownStyle(style)
    , m_shownTint(tint)
{
}

void ODStoryButton::setLook(Style style, const QColor& tint)
{
    if (style == m_shownStyle && tint == m_shownTint)
        return;
    m_shownStyle = style;
    m_shownTint = tint;
    update();
}

void ODStoryButton::setMark(Mark mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    follow();
    updateGeometry();
    update();
}

void ODStoryButton::easeChange(const Motion& motion)
{
    if (!motion.animates() || ReducedMotion::isOn() || !isVisible()) {
        m_eased.jumpTo(1);
        return;
    }
    const qint64 now = MotionClock::now();
    m_before = picture();
    m_eased.jumpTo(0);
    m_eased.setTarget(1, motion, now);
    follow();
}

void ODStoryButton::follow()
{
    const auto wanted
        = [this] { return isVisible() && (m_mark == Mark::progress || m_eased.isMoving(MotionClock::now())); };
    if (!wanted()) {
        MotionClock::transitions().unsubscribe(this);
        return;
    }
    MotionClock::transitions().subscribe(this, [this, wanted] {
        update();
        if (!wanted())
            MotionClock::transitions().unsubscribe(this);
    });
}

void ODStoryButton::showEvent(QShowEvent* event)
{
    ODButton::showEvent(event);
    follow();
}

void ODStoryButton::hideEvent(QHideEvent* event)
{
    MotionClock::transitions().unsubscribe(this);
    ODButton::hideEvent(event);
}

QSize ODStoryButton::sizeHint() const
{
    return ODButton::sizeHint() + QSize(m_mark == Mark::none ? 0 : markRoom, 0);
}

QSize ODStoryButton::minimumSizeHint() const
{
    return ODButton::minimumSizeHint() + QSize(m_mark == Mark::none ? 0 : markRoom, 0);
}

QRectF ODStoryButton::markBox() const
{
    const QRectF box = textBox().adjusted(markRoom, 0, 0, 0);
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    const qreal textLeft = box.center().x() - textWidth / 2;
    return QRectF(textLeft - markSpacing - markSide, box.center().y() - markSide / 2, markSide, markSide);
}

QImage ODStoryButton::picture() const
{
    // As the house button draws itself, with the look and mark of the moment.
    const qreal dpr = devicePixelRatioF();
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    const QPainterPath outline = shape();
    const ControlLook drawn = look(m_shownStyle, m_shownTint);
    const QRectF labelBox = m_mark == Mark::none ? textBox() : textBox().adjusted(markRoom, 0, 0, 0);
    ControlPaint::paintLabelled(painter, labelBox, outline, text(), font(), drawn);
    if (m_mark == Mark::check)
        SymbolIcons::paint(painter, u"checkmark", markBox(), drawn.text, QFont::Bold);
    else if (m_mark == Mark::progress)
        paintProgress(painter, markBox(), ODColor::canvas);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, outline);
    return layer;
}

void ODStoryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal opacity = isDown() ? pressedOpacity(m_shownStyle) : 1;
    const double eased = std::clamp(m_eased.value(MotionClock::now()), 0.0, 1.0);
    if (eased < 1 && !m_before.isNull()) {
        // The look before stays centred where the button stood, as its width may have changed with its label.
        const QSizeF before = m_before.deviceIndependentSize();
        painter.setOpacity(opacity * (1 - eased));
        painter.drawImage(QPointF((width() - before.width()) / 2, (height() - before.height()) / 2), m_before);
    }
    if (eased >= 1)
        m_before = QImage();
    painter.setOpacity(opacity * eased);
    painter.drawImage(QPointF(0, 0), picture());
}

} // namespace kestrov
