#include "screens/network/ODNMGaugeRow.h"

#include "design/motion/MotionClock.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/NetworkDetailFigures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal ring = 73;
constexpr qreal stroke = 15;
constexpr qreal ringBox = ring + stroke; // the frame padded 7.5 on every side
constexpr qreal top = 16;
constexpr qreal bottom = 6;
constexpr qreal gap = 16;

QFont headlineFont()
{
    return ODFont::title(11.5, QFont::Medium);
}

qreal headlineHeight(const QString& text, qreal width)
{
    const QFontMetricsF metrics(headlineFont());
    const QRectF bounds
        = metrics.boundingRect(QRectF(0, 0, std::max(width, qreal(1)), 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    const int lines = std::max(1, int(std::round(bounds.height() / metrics.lineSpacing())));
    return lines * metrics.height() + (lines - 1) * 6.325;
}

} // namespace

ODNMGaugeRow::ODNMGaugeRow(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
    , m_fraction(NetworkDetailFigures::gaugeFraction(m_value.score))
{
    setObjectName(QStringLiteral("network-gauge-row"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

double ODNMGaugeRow::shownFraction() const
{
    return m_fraction.value(MotionClock::now());
}

void ODNMGaugeRow::settle()
{
    m_fraction.jumpTo(m_fraction.target());
    refresh();
}

void ODNMGaugeRow::valueChanged()
{
    const double target = NetworkDetailFigures::gaugeFraction(m_value.score);
    if (target == m_fraction.target())
        return;
    m_fraction.setTarget(target, Motion::easeInOut(0.5), MotionClock::now());
    follow([this](qint64 now) { return m_fraction.isMoving(now); });
}

int ODNMGaugeRow::heightForWidth(int width) const
{
    const qreal text = headlineHeight(m_value.headline, width - ringBox - gap);
    return int(std::ceil(top + std::max(ringBox, text) + bottom));
}

QSize ODNMGaugeRow::sizeHint() const
{
    return {320, heightForWidth(320)};
}

void ODNMGaugeRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = box.adjusted(0, top, 0, -bottom);
    const QRectF ringRect(area.left() + stroke / 2, area.center().y() - ring / 2, ring, ring);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ODColor::track, stroke, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ringRect);
    painter.setPen(QPen(m_value.color, stroke, Qt::SolidLine, Qt::FlatCap));
    // From the top, clockwise.
    painter.drawArc(ringRect, 90 * 16, -int(std::lround(shownFraction() * 360 * 16)));

    const QFont scoreFont = ODFont::mono(19, QFont::DemiBold);
    const QFont captionFont = TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 1.7);
    const QFontMetricsF scoreMetrics(scoreFont);
    const QFontMetricsF captionMetrics(captionFont);
    const qreal labelTop = ringRect.center().y() - (scoreMetrics.height() + 1 + captionMetrics.height()) / 2;
    TextLine::draw(painter, QRectF(ringRect.left(), labelTop, ring, scoreMetrics.height()),
                   NetworkDetailFigures::gaugeText(m_value.score), scoreFont, m_value.color, Qt::AlignCenter);
    TextLine::draw(painter,
                   QRectF(ringRect.left(), labelTop + scoreMetrics.height() + 1, ring, captionMetrics.height()),
                   QStringLiteral("THREAT"), captionFont, ODColor::textDim, Qt::AlignCenter);

    const qreal textX = area.left() + ringBox + gap;
    const qreal textWidth = std::max(qreal(1), area.right() - textX);
    const qreal textHeight = headlineHeight(m_value.headline, textWidth);
    QTextLayout layout(m_value.headline, headlineFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = area.center().y() - textHeight / 2;
    const QFontMetricsF metrics(headlineFont());
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textWidth);
        line.setPosition(QPointF(0, y - area.top()));
        y += metrics.height() + 6.325;
    }
    layout.endLayout();
    painter.setPen(ODColor::textMuted);
    layout.draw(&painter, QPointF(textX, area.top()));
}

} // namespace kestrov
