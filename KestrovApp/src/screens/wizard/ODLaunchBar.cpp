#include "screens/wizard/ODLaunchBar.h"

#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal minimumFill = 14;
constexpr qreal comet = 12;
constexpr qreal gap = 8;

QFont percentFont()
{
    return ODFont::mono(11, QFont::Medium);
}

} // namespace

ODLaunchBar::ODLaunchBar(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setObjectName(QStringLiteral("wizard-launch-bar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setOverhang(QMargins(12, 12, 12, 12));
}

qreal ODLaunchBar::fillWidth(double progress, qreal width)
{
    const qreal fill = progress <= 0 ? 0 : progress > 1 ? width : progress * width;
    return std::max(fill, minimumFill);
}

qreal ODLaunchBar::cometX(double progress, qreal width)
{
    return std::max(fillWidth(progress, width) - 8, 4.0);
}

QString ODLaunchBar::percentText(double progress)
{
    const int percent = progress <= 0 ? 0 : static_cast<int>(std::trunc(std::min(progress, 1.0) * 100));
    return QString::number(percent) + u'%';
}

QSize ODLaunchBar::sizeHint() const
{
    return {200, static_cast<int>(std::ceil(barHeight + gap + QFontMetricsF(percentFont()).height()))};
}

QSize ODLaunchBar::minimumSizeHint() const
{
    return {40, sizeHint().height()};
}

void ODLaunchBar::setProgress(double progress, bool glide)
{
    m_progress.setTarget(progress, glide ? Motion::easeInOut(0.6) : Motion::none(), MotionClock::now());
    follow([this](qint64 now) { return m_progress.isMoving(now); });
}

void ODLaunchBar::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double progress = m_progress.value(MotionClock::now());
    const QRectF track(box.left(), box.top(), box.width(), barHeight);
    painter.setBrush(ODColor::nested);
    painter.setPen(QPen(ODColor::hairline, 1));
    painter.drawPath(ContinuousShape::capsule(track.adjusted(0.5, 0.5, -0.5, -0.5)));

    const QRectF fill(track.left(), track.top(), std::min(fillWidth(progress, track.width()), track.width()),
                      barHeight);
    const QPainterPath fillShape = ContinuousShape::capsule(fill);
    Glow::drawPath(painter, fillShape, ODColor::withOpacity(ODColor::teal, 0.55), 8);
    QLinearGradient gradient(track.topLeft(), track.topRight());
    gradient.setColorAt(0, ODColor::tealDeep);
    gradient.setColorAt(0.5, ODColor::teal);
    gradient.setColorAt(1, ODColor::violet);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(fillShape);

    QPainterPath head;
    head.addEllipse(QRectF(track.left() + cometX(progress, track.width()) - comet / 2, track.top(), comet, comet));
    Glow::drawPath(painter, head, ODColor::withOpacity(ODColor::teal, 0.9), 6);
    Glow::drawPath(painter, head, ODColor::withOpacity(Qt::white, 0.9), 5);

    const QRectF label(box.left(), track.bottom() + gap, box.width(), QFontMetricsF(percentFont()).height());
    TextLine::draw(painter, label, percentText(progress), percentFont(), ODColor::tealSoft,
                   Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace kestrov
