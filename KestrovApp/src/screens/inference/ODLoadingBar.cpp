#include "screens/inference/ODLoadingBar.h"

#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal segment = 0.3;

} // namespace

ODLoadingBar::ODLoadingBar(const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
{
    setObjectName(QStringLiteral("loading-bar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ODLoadingBar::sizeHint() const
{
    return {120, barHeight};
}

qreal ODLoadingBar::segmentStart(qint64 elapsedMs)
{
    const qint64 at = std::max<qint64>(elapsedMs, 0) % sweepMs;
    return -segment + (1 + segment) * qreal(at) / sweepMs;
}

void ODLoadingBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_shownAt = MotionClock::now();
    MotionClock::transitions().subscribe(this, [this] { update(); });
}

void ODLoadingBar::hideEvent(QHideEvent* event)
{
    MotionClock::transitions().unsubscribe(this);
    QWidget::hideEvent(event);
}

void ODLoadingBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    painter.fillPath(ContinuousShape::capsule(track), ODColor::withOpacity(m_tint, 0.18));
    const qreal start
        = MotionClock::transitions().isHeld() ? (1 - segment) / 2 : segmentStart(MotionClock::now() - m_shownAt);
    const qreal left = std::max<qreal>(0, start) * track.width();
    const qreal right = std::min<qreal>(1, start + segment) * track.width();
    if (right > left) {
        painter.setClipRect(track);
        painter.fillPath(ContinuousShape::capsule(QRectF(left, 0, right - left, track.height())), m_tint);
    }
}

} // namespace kestrov
