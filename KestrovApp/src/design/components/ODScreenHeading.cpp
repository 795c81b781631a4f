#include "design/components/ODScreenHeading.h"

#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal bottomInset = 18;
constexpr qreal subtitleGap = 2;
constexpr qreal minimumGap = 12;

QFont titleFont()
{
    return ODFont::title(22, QFont::Bold);
}

QFont subtitleFont()
{
    return ODFont::title(12, QFont::Medium);
}

QFont trailingFont()
{
    return ODFont::mono(11);
}

// The colour `share` (0 to 1) of the way from `from` to `to`, each channel and the opacity taken in a straight line.
QColor mix(const QColor& from, const QColor& to, qreal share)
{
    const float t = float(std::clamp<qreal>(std::isnan(share) ? 0 : share, 0, 1));
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto along = [t](float x, float y) { return x + (y - x) * t; };
    return QColor::fromRgbF(along(a.redF(), b.redF()), along(a.greenF(), b.greenF()), along(a.blueF(), b.blueF()),
                            along(a.alphaF(), b.alphaF()));
}

qreal trailingWidth(const ODScreenHeading::Value& value)
{
    return value.trailing ? QFontMetricsF(trailingFont()).horizontalAdvance(*value.trailing) : 0;
}

} // namespace

ODScreenHeading::ODScreenHeading(QWidget* parent)
    : ODScreenHeading(Value(), parent)
{
}

ODScreenHeading::ODScreenHeading(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODScreenHeading::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    qreal height = title.height();
    qreal width = title.horizontalAdvance(m_value.title);
    if (m_value.subtitle) {
        const QFontMetricsF subtitle(subtitleFont());
        height += subtitleGap + subtitle.height();
        width = std::max(width, subtitle.horizontalAdvance(*m_value.subtitle));
    }
    width += minimumGap + trailingWidth(m_value);
    return QSize(int(std::ceil(width)), int(std::ceil(height + bottomInset)));
}

QSize ODScreenHeading::minimumSizeHint() const
{
    return QSize(int(std::ceil(minimumGap + trailingWidth(m_value))), sizeHint().height());
}

void ODScreenHeading::easeTrailing(const Motion& motion)
{
    if (!motion.animates() || ReducedMotion::isOn()) {
        m_trailingShare.jumpTo(1);
        return;
    }
    const qint64 now = MotionClock::now();
    m_fromTrailing = m_value.trailing;
    m_fromColor = m_value.trailingColor;
    m_trailingShare.jumpTo(0);
    m_trailingShare.setTarget(1, motion, now);
    follow([this](qint64 at) { return m_trailingShare.isMoving(at); });
}

void ODScreenHeading::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    const qreal baseline = box.top() + titleMetrics.ascent();
    const qreal trailing = trailingWidth(m_value);
    const qreal textWidth = std::max<qreal>(0, box.width() - minimumGap - trailing);

    TextLine::drawAtBaseline(painter, QPointF(box.left(), baseline),
                             TextLine::elided(m_value.title, title, textWidth, Qt::ElideRight), title, ODColor::text);
    if (m_value.subtitle) {
        const QFont subtitle = subtitleFont();
        const QRectF line(box.left(), box.top() + titleMetrics.height() + subtitleGap, textWidth,
                          QFontMetricsF(subtitle).height());
        TextLine::draw(painter, line, *m_value.subtitle, subtitle, ODColor::textTertiary, Qt::AlignLeft | Qt::AlignTop);
    }
    const double share = std::clamp(m_trailingShare.value(MotionClock::now()), 0.0, 1.0);
    const QColor color = share >= 1 ? m_value.trailingColor : mix(m_fromColor, m_value.trailingColor, share);
    const bool crossFades = share < 1 && m_fromTrailing != m_value.trailing;
    if (crossFades && m_fromTrailing) {
        const qreal width = QFontMetricsF(trailingFont()).horizontalAdvance(*m_fromTrailing);
        painter.save();
        painter.setOpacity(painter.opacity() * (1 - share));
        TextLine::drawAtBaseline(painter, QPointF(box.right() - width, baseline), *m_fromTrailing, trailingFont(),
                                 color);
        painter.restore();
    }
    if (m_value.trailing) {
        painter.save();
        if (crossFades)
            painter.setOpacity(painter.opacity() * share);
        TextLine::drawAtBaseline(painter, QPointF(box.right() - trailing, baseline), *m_value.trailing, trailingFont(),
                                 color);
        painter.restore();
    }
}

} // namespace kestrov
