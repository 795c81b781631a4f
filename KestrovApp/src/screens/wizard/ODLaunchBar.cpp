#include "screens/wizard/ODLaunchBar.h"

#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/settings/Preferences.h"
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
constexpr qreal cometSide = 12;
constexpr qreal gap = 8;

QFont percentFont()
{
    return ODFont::mono(11, QFont::Medium);
}

int wholePercent(double progress)
{
    return progress <= 0 ? 0 : static_cast<int>(std::trunc(std::min(progress, 1.0) * 100));
}

} // namespace

ODLaunchBar::ODLaunchBar(const Preferences& preferences, QWidget* parent)
    : ODPaintedWidget(parent)
    , m_preferences(preferences)
    , m_comet(new ODCometDanth(*this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("wizard-launch-bar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Room for the comet's glow at its widest.
    setOverhang(QMargins(16, 16, 16, 16));
    followPreference(preferences.reduceMotion());
    connect(&preferences, &Preferences::reduceMotionChanged, this, &ODLaunchBar::followPreference);
}

ODLaunchBar::~ODLaunchBar()
{
    // The comet watches the bar's hiding, which QWidget's destructor still sends: gone first, it
    // cannot call back into a bar that is already half destroyed.
    delete m_comet;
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
    return QString::number(wholePercent(progress)) + u'%';
}

qreal ODLaunchBar::shownFillWidth(qint64 now) const
{
    return std::min(fillWidth(m_progress.value(now), width()), qreal(width()));
}

QString ODLaunchBar::shownPercentText(qint64 now) const
{
    // The count passes through whole numbers only.
    return QString::number(std::lround(m_percent.value(now))) + u'%';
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
    const qint64 now = MotionClock::now();
    m_progress.setTarget(progress, glide ? Motion::easeInOut(0.6) : Motion::none(), now);
    m_percent.setTarget(wholePercent(progress), m_preferences.reduceMotion() ? Motion::none() : Motion::easeInOut(0.6),
                        now);
    followMoves();
}

void ODLaunchBar::followPreference(bool reduceMotion)
{
    m_comet->setEnabled(!reduceMotion);
    if (reduceMotion && m_percent.isMoving(MotionClock::now())) {
        // A count under way stops at its number.
        m_percent.jumpTo(m_percent.target());
        refresh();
    }
}

void ODLaunchBar::followMoves()
{
    refresh();
    follow([this](qint64 now) { return m_progress.isMoving(now) || m_percent.isMoving(now); });
}

void ODLaunchBar::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qint64 now = MotionClock::now();
    const double progress = m_progress.value(now);
    const QRectF track(box.left(), box.top(), box.width(), barHeight);
    painter.setBrush(ODColor::nested);
    painter.setPen(QPen(ODColor::hairline, 1));
    painter.drawPath(ContinuousShape::capsule(track.adjusted(0.5, 0.5, -0.5, -0.5)));

    const QRectF fill(track.left(), track.top(), std::min(fillWidth(progress, track.width()), track.width()),
                      barHeight);
    const QPainterPath fillShape = ContinuousShape::capsule(fill);
    Glow::drawPath(painter, fillShape, ODColor::withOpacity(ODColor::teal, 0.55), 8);
    // The gradient spans the fill itself, so its violet end travels with the head.
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, ODColor::tealDeep);
    gradient.setColorAt(0.5, ODColor::teal);
    gradient.setColorAt(1, ODColor::violet);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(fillShape);

    // The comet's leading edge stands at cometX, so at the end it peeks past the bar. It breathes by scale around
    // its centre, so its glows come from the cache at every size.
    const QPointF centre(track.left() + cometX(progress, track.width()) + cometSide / 2, track.center().y());
    const qreal scale = m_comet->scale(now);
    QPainterPath head;
    head.addEllipse(centre, cometSide / 2, cometSide / 2);
    painter.save();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.setOpacity(ODCometDanth::opacity(scale));
    Glow::drawPath(painter, head, ODColor::withOpacity(ODColor::teal, 0.9), 6);
    Glow::drawPath(painter, head, ODColor::withOpacity(Qt::white, 0.9), 5);
    painter.restore();

    const QRectF label(box.left(), track.bottom() + gap, box.width(), QFontMetricsF(percentFont()).height());
    TextLine::draw(painter, label, shownPercentText(now), percentFont(), ODColor::tealSoft,
                   Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace kestrov
