#include "design/components/ODHistoryProgress.h"

#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal gap = 9;
constexpr qreal minimumFill = 3;
const double fillSeconds = 0.35;

QFont statusFont()
{
    return ODFont::title(11.5, QFont::Medium);
}

QFont counterFont()
{
    return ODFont::mono(9.5);
}

QString whole(double value)
{
    return QString::number(std::round(value), 'f', 0);
}

} // namespace

ODHistoryProgress::ODHistoryProgress(qint64 sampleCount, qreal height, QWidget* parent)
    : ODPaintedWidget(parent)
    , m_sampleCount(sampleCount)
    , m_height(std::isfinite(height) && height > 0 ? std::min<qreal>(height, 100000) : 0)
    , m_share(shareOf(sampleCount))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::lround(m_height)));
}

void ODHistoryProgress::setSampleCount(qint64 sampleCount)
{
    if (sampleCount == m_sampleCount)
        return;
    m_sampleCount = sampleCount;
    const qint64 now = MotionClock::now();
    m_share.setTarget(shareOf(sampleCount), Motion::easeOut(fillSeconds), now);
    follow([this](qint64 at) { return m_share.isMoving(at); });
}

double ODHistoryProgress::shareOf(qint64 sampleCount)
{
    return std::min(1.0, double(sampleCount) / double(windowSamples));
}

QString ODHistoryProgress::statusText(qint64 sampleCount)
{
    return sampleCount < 2 ? QStringLiteral("gathering history…") : QStringLiteral("building the window…");
}

QString ODHistoryProgress::etaText(qint64 sampleCount)
{
    if (sampleCount >= windowSamples)
        return QStringLiteral("window full");
    const double seconds = (double(windowSamples) - double(sampleCount)) * secondsPerSample;
    if (seconds < 90)
        return QStringLiteral("~%1s to a full window").arg(whole(seconds));
    return QStringLiteral("~%1m to a full window").arg(whole(seconds / 60));
}

QString ODHistoryProgress::counterText(qint64 sampleCount)
{
    return QStringLiteral("%1 / %2 samples · %3").arg(sampleCount).arg(windowSamples).arg(etaText(sampleCount));
}

qreal ODHistoryProgress::fillWidth(double share, qreal width)
{
    if (!(share > 0))
        return 0;
    return std::max(minimumFill, width * std::min(share, 1.0));
}

QSize ODHistoryProgress::sizeHint() const
{
    const qreal counter = QFontMetricsF(counterFont()).horizontalAdvance(counterText(m_sampleCount));
    return QSize(int(std::ceil(std::max(barWidth, counter))), int(std::lround(m_height)));
}

QRectF ODHistoryProgress::barRect(QSizeF size) const
{
    const qreal statusHeight = QFontMetricsF(statusFont()).height();
    const qreal counterHeight = QFontMetricsF(counterFont()).height();
    const qreal top = size.height() / 2 - (statusHeight + gap + barHeight + gap + counterHeight) / 2;
    return QRectF(size.width() / 2 - barWidth / 2, top + statusHeight + gap, barWidth, barHeight);
}

void ODHistoryProgress::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QFont status = statusFont();
    const QFont counter = counterFont();
    const QRectF bar = barRect(box.size()).translated(box.topLeft());
    const qreal statusHeight = QFontMetricsF(status).height();
    TextLine::draw(painter, QRectF(box.left(), bar.top() - gap - statusHeight, box.width(), statusHeight),
                   statusText(m_sampleCount), status, ODColor::textDim, Qt::AlignHCenter | Qt::AlignTop);

    ODGlass::paintOutlined(painter, ODGlass::insideEdge(bar), barHeight / 2, ODColor::nested, ODColor::hairline);
    const qreal fill = fillWidth(m_share.value(MotionClock::now()), barWidth);
    if (fill > 0) {
        const QRectF filled(bar.topLeft(), QSizeF(fill, barHeight));
        const QPainterPath capsule = ContinuousShape::capsule(filled);
        Glow::drawPath(painter, capsule, ODColor::withOpacity(ODColor::teal, 0.5), 5);
        painter.fillPath(capsule, ODColor::tealGradient.brush(filled));
    }
    const qreal y = bar.bottom() + gap;
    // The counter keeps its natural width even where the box is narrower.
    const qreal counterWidth = QFontMetricsF(counter).horizontalAdvance(counterText(m_sampleCount));
    TextLine::drawAtBaseline(painter, QPointF(box.center().x() - counterWidth / 2, y + QFontMetricsF(counter).ascent()),
                             counterText(m_sampleCount), counter, ODColor::textTertiary);
}

} // namespace kestrov
