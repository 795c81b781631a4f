#include "screens/students/cards/FairShareLeaderboard.h"

#include "design/controls/ControlPaint.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "fairshare/FairShareLedger.h"
#include "screens/students/cards/CompactEmptyState.h"
#include "screens/students/cards/FairShareBar.h"
#include "screens/students/cards/InequityBanner.h"
#include "screens/students/cards/LegendDot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

FairShareLeaderboard::FairShareLeaderboard(FairShareLedger* ledger, std::function<QDateTime()> clock, QWidget* parent)
    : QWidget(parent)
    , m_ledger(ledger)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("fair-share-leaderboard"));
    const OrivTheme& theme = OrivTheme::velmarDanth();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_empty = new CompactEmptyState(QStringLiteral("chart.bar.xaxis"),
                                    QStringLiteral("GPU-hour data accumulates from live snapshots. Check back after "
                                                   "the next poll cycle."));
    column->addWidget(m_empty);

    m_ranking = new QWidget;
    auto* ranking = new QVBoxLayout(m_ranking);
    ranking->setContentsMargins(0, 0, 0, 0);
    ranking->setSpacing(12);
    m_banner = new InequityBanner;
    m_banner->setObjectName(QStringLiteral("inequity-banner"));
    ranking->addWidget(m_banner);
    m_barColumn = new QVBoxLayout;
    m_barColumn->setSpacing(8);
    ranking->addLayout(m_barColumn);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(16);
    legend->addWidget(new LegendDot({SystemPalette::purple, QStringLiteral("7-day GPU-hours")}));
    legend->addWidget(new LegendDot({QColor(255, 255, 255, 77), QStringLiteral("Equal-share target")}));
    legend->addStretch(1);
    m_updated = ControlPaint::plainLabel({}, theme.typography.micro, theme.palette.inkTertiary);
    m_updated->setObjectName(QStringLiteral("fair-share-updated"));
    legend->addWidget(m_updated);
    ranking->addLayout(legend);
    column->addWidget(m_ranking);

    if (m_ledger)
        connect(m_ledger, &FairShareLedger::changed, this, &FairShareLeaderboard::refresh);
    refresh();
}

void FairShareLeaderboard::refresh()
{
    m_figures = m_ledger ? StudentCardFigures::leaderboard(m_ledger->metrics(), m_ledger->entries(), m_clock())
                         : FairShareLeaderboardFigures{};
    m_empty->setHidden(m_figures.ranked);
    m_ranking->setHidden(!m_figures.ranked);
    m_banner->setHidden(!m_figures.banner);
    if (m_figures.banner)
        m_banner->setValue(*m_figures.banner);
    // Bars are kept by position, as the ranking identifies them.
    while (m_bars.size() > m_figures.bars.size())
        delete m_bars.takeLast();
    while (m_bars.size() < m_figures.bars.size()) {
        m_bars.append(new FairShareBar);
        m_barColumn->addWidget(m_bars.last());
    }
    for (qsizetype i = 0; i < m_bars.size(); ++i)
        m_bars[i]->setValue(m_figures.bars[i]);
    m_updated->setText(m_figures.updated);
}

} // namespace kestrov
