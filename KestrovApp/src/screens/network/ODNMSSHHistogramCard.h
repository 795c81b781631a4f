#pragma once

#include "design/motion/AnimatedValue.h"
#include "screens/network/ODNMSSHCardFigures.h"
#include "screens/network/ODNMSlotCard.h"

namespace kestrov {

// The second card under the network map: the SSH sign-ins of the last 30 minutes, one stacked bar a minute
// (failed, invalid user, accepted from the bottom) under the legend of their totals, over the minute axis. A change
// of the per-minute totals glides the bars to their new heights over 0.5 s.
class ODNMSSHHistogramCard : public ODNMSlotCard {
    Q_OBJECT

public:
    explicit ODNMSSHHistogramCard(QWidget* parent = nullptr);

    // The bins, oldest minute first.
    void setBins(QList<ODNMSSHBin> bins);
    const QList<ODNMSSHBin>& bins() const { return m_bins; }
    const ODNMSSHCardFigures::Totals& totals() const { return m_totals; }

    // The segments as drawn now, in the plot slot's coordinates (empty without a plot of bars).
    QList<ODNMSSHCardFigures::Segment> shownSegments() const;

    QSize sizeHint() const override { return {300, 120}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    QList<ODNMSlot> plan(QSizeF size) const override;
    void drawSlot(QPainter& painter, const ODNMSlot& slot) const override;

private:
    QList<ODNMSSHCardFigures::BarHeights> shownHeights(qreal plotHeight) const;

    QList<ODNMSSHBin> m_bins;
    ODNMSSHCardFigures::Totals m_totals;
    QList<ODNMSSHCardFigures::BarHeights> m_from; // where the glide started
    AnimatedValue m_progress{1};
};

} // namespace kestrov
