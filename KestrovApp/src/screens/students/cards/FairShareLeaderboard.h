#pragma once

#include "screens/students/cards/StudentCardFigures.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace kestrov {

class CompactEmptyState;
class FairShareBar;
class FairShareLedger;
class InequityBanner;

// The week's GPU-hour ranking of a fair-share ledger: the inequity banner, one bar per ranked user and the legend
// with the age of the top user's last credit; before anyone is ranked, a one-line empty state. It follows every
// change the ledger announces and changes nothing in it.
class FairShareLeaderboard : public QWidget {
    Q_OBJECT

public:
    explicit FairShareLeaderboard(FairShareLedger* ledger,
                                  std::function<QDateTime()> clock = {},
                                  QWidget* parent = nullptr);

    // Works the figures out again from the ledger (as a change of it does) at the clock's time.
    void refresh();
    const FairShareLeaderboardFigures& figures() const { return m_figures; }
    QList<FairShareBar*> bars() const { return m_bars; }
    InequityBanner* banner() const { return m_banner; }
    CompactEmptyState* emptyState() const { return m_empty; }
    QLabel* updatedLabel() const { return m_updated; }

private:
    QPointer<FairShareLedger> m_ledger;
    std::function<QDateTime()> m_clock;
    FairShareLeaderboardFigures m_figures;
    CompactEmptyState* m_empty;
    QWidget* m_ranking;
    InequityBanner* m_banner;
    QVBoxLayout* m_barColumn;
    QList<FairShareBar*> m_bars;
    QLabel* m_updated;
};

} // namespace kestrov
