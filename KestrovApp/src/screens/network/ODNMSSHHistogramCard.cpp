#include "screens/network/ODNMSSHHistogramCard.h"

#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMCardLayout.h"
#include "screens/network/ODNMSlotText.h"

#include <QPainter>

namespace kestrov {

namespace F = ODNMSSHCardFigures;

ODNMSSHHistogramCard::ODNMSSHHistogramCard(QWidget* parent)
    : ODNMSlotCard(parent)
{
    setObjectName(QStringLiteral("network-ssh-histogram"));
}

void ODNMSSHHistogramCard::setBins(QList<ODNMSSHBin> bins)
{
    if (bins == m_bins)
        return;
    // The first bins stand at once; later ones glide when a minute's total moved.
    const bool glides = !m_bins.isEmpty() && F::minuteTotals(bins) != F::minuteTotals(m_bins);
    if (glides) {
        const std::optional<ODNMSlot> plot = slot(QStringLiteral("plot.bars"));
        m_from = shownHeights(plot ? plot->rect.height() : 0);
        m_progress.jumpTo(0);
        m_progress.setTarget(1, Motion::easeInOut(0.5), MotionClock::now());
    }
    m_bins = std::move(bins);
    m_totals = F::totals(m_bins);
    replan();
    if (glides)
        follow([this](qint64 now) { return m_progress.isMoving(now); });
}

QList<F::BarHeights> ODNMSSHHistogramCard::shownHeights(qreal plotHeight) const
{
    const QList<F::BarHeights> target = F::barHeights(m_bins, plotHeight);
    const qreal progress = m_progress.value(MotionClock::now());
    if (progress >= 1)
        return target;
    return F::between(m_from, target, progress);
}

QList<F::Segment> ODNMSSHHistogramCard::shownSegments() const
{
    const std::optional<ODNMSlot> plot = slot(QStringLiteral("plot.bars"));
    if (!plot)
        return {};
    return F::segments(shownHeights(plot->rect.height()), plot->rect.size());
}

QList<ODNMSlot> ODNMSSHHistogramCard::plan(QSizeF size) const
{
    return ODNMCardLayout::sshAuth(size, m_totals.isEmpty());
}

void ODNMSSHHistogramCard::drawSlot(QPainter& painter, const ODNMSlot& slot) const
{
    const QRectF box(QPointF(0, 0), slot.rect.size());
    if (slot.id == u"header.title") {
        TextLine::draw(painter, box, QStringLiteral("SSH AUTH · LAST 30 MIN"),
                       TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34), ODColor::textTertiary,
                       Qt::AlignLeft | Qt::AlignVCenter, 0.8);
    } else if (slot.id == u"header.trailing") {
        // At its natural width against the right edge: what does not fit is cut by the slot.
        const QFont font = ODFont::mono(9.5);
        const QList<F::LegendItem> items = F::legend(m_totals);
        qreal width = 10 * (items.size() - 1);
        for (const F::LegendItem& item : items)
            width += TextLine::advance(item.text, font);
        qreal x = box.right() - width;
        for (const F::LegendItem& item : items) {
            const qreal advance = TextLine::advance(item.text, font);
            TextLine::draw(painter, QRectF(x, 0, advance + 1, box.height()), item.text, font, item.color);
            x += advance + 10;
        }
    } else if (slot.id == u"plot.empty") {
        ODNMSlotText::centredTwoLines(painter, box, QStringLiteral("no ssh auth attempts in the last 30 min"),
                                      ODFont::title(11, QFont::Medium), ODColor::textDim);
    } else if (slot.id == u"plot.bars") {
        painter.setRenderHint(QPainter::Antialiasing);
        for (const F::Segment& segment : F::segments(shownHeights(box.height()), box.size()))
            painter.fillPath(ContinuousShape::roundedRect(segment.rect, 1.5),
                             ODColor::withOpacity(segment.color, segment.opacity));
    } else {
        const QFont font = ODFont::mono(9);
        const QStringList labels{QStringLiteral("-30m"), QStringLiteral("-20m"), QStringLiteral("-10m"),
                                 QStringLiteral("now")};
        qreal used = 0;
        for (const QString& label : labels)
            used += TextLine::advance(label, font);
        const qreal gap = std::max((box.width() - used) / 3, qreal(4));
        qreal x = 0;
        for (const QString& label : labels) {
            const qreal advance = TextLine::advance(label, font);
            TextLine::draw(painter, QRectF(x, 0, advance + 1, box.height()), label, font,
                           label == u"now" ? ODColor::tealSoft : ODColor::textFaint);
            x += advance + gap;
        }
    }
}

} // namespace kestrov
