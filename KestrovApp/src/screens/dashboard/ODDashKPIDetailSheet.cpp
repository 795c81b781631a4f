#include "screens/dashboard/ODDashKPIDetailSheet.h"

#include "design/components/ODEyebrow.h"
#include "design/components/ODHistoryProgress.h"
#include "design/components/ODWaveChart.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/DashboardFigures.h"
#include "screens/dashboard/ODDashBreakdownList.h"
#include "screens/dashboard/ODDashNetStat.h"
#include "screens/sheet/SheetParts.h"

#include <QHBoxLayout>
#include <QStackedWidget>

namespace kestrov {

namespace {

ODDashBreakdownStyle styleOf(ODDashKPIKind kind)
{
    switch (kind) {
    case ODDashKPIKind::labHealth:
        return ODDashBreakdownStyle::terms;
    case ODDashKPIKind::activeRuns:
        return ODDashBreakdownStyle::runs;
    case ODDashKPIKind::gpusBusy:
    case ODDashKPIKind::powerDraw:
        return ODDashBreakdownStyle::gpus;
    case ODDashKPIKind::openAlerts:
        return ODDashBreakdownStyle::alerts;
    }
    return ODDashBreakdownStyle::terms;
}

KPIBreakdowns::Section sectionOf(ODDashKPIKind kind, const AppSnapshot& snapshot, const QDateTime& now)
{
    switch (kind) {
    case ODDashKPIKind::labHealth:
        return KPIBreakdowns::labHealth(snapshot);
    case ODDashKPIKind::activeRuns:
        return KPIBreakdowns::activeRunsList(snapshot);
    case ODDashKPIKind::gpusBusy:
        return KPIBreakdowns::gpusBusy(snapshot);
    case ODDashKPIKind::powerDraw:
        return KPIBreakdowns::powerDraw(snapshot);
    case ODDashKPIKind::openAlerts:
        return KPIBreakdowns::openAlerts(snapshot, now);
    }
    return {};
}

} // namespace

ODDashKPIDetailSheet::ODDashKPIDetailSheet(ODDashKPIKind kind, const Preferences& preferences, QWidget* parent)
    : ODDetailSheet(preferences, parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("kpi-sheet-") + ODDashKPIKinds::key(kind));
    body()->addWidget(makeTrendCard());
    body()->addWidget(makeBreakdown());
    body()->addStretch(1);
}

QWidget* ODDashKPIDetailSheet::makeTrendCard()
{
    m_trendHeader = new ODEyebrow;
    m_chart = new ODWaveChart;
    m_chart->setFixedHeight(chartHeight);
    m_chart->setMotion(Motion::easeInOut(0.6));
    m_progress = new ODHistoryProgress(0, chartHeight);
    m_trendBody = new QStackedWidget;
    m_trendBody->setFixedHeight(chartHeight);
    m_trendBody->addWidget(m_progress);
    m_trendBody->addWidget(m_chart);
    auto* card = new ODCard(17, false);
    card->setContent(SheetParts::column({m_trendHeader, m_trendBody}));
    return card;
}

QWidget* ODDashKPIDetailSheet::makeBreakdown()
{
    m_list = new ODDashBreakdownList;
    auto* listCard = new ODCard(17, true);
    auto* eyebrow = new ODEyebrow;
    const KPIBreakdowns::Section empty = sectionOf(m_kind, AppSnapshot(), {});
    eyebrow->setValue({empty.title, std::nullopt, ODColor::teal});
    listCard->setContent(SheetParts::column({eyebrow, m_list}));
    if (m_kind != ODDashKPIKind::activeRuns)
        return listCard;

    auto* figures = new QWidget;
    auto* row = new QHBoxLayout(figures);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (int i = 0; i < 3; ++i) {
        m_runFigures.append(new ODDashNetStat);
        row->addWidget(m_runFigures.back());
    }
    row->addStretch(1);
    auto* figuresCard = new ODCard(17, false);
    figuresCard->setContent(figures);
    return SheetParts::column({figuresCard, listCard}, 12);
}

QString ODDashKPIDetailSheet::headerFigure(const ODKPITile& tile)
{
    return tile.unit ? tile.value + u' ' + *tile.unit : tile.value;
}

void ODDashKPIDetailSheet::setContext(const ODStageContext& context, const ODKPITile& tile, const QDateTime& now)
{
    setHeading(tile.label, ODDashKPIKinds::definition(m_kind));
    m_trendHeader->setValue({tile.label.toUpper() + QStringLiteral(" · TREND"), headerFigure(tile), tile.color});

    const QList<double> series = DashboardFigures::series(m_kind, context.history);
    if (series.size() >= 2) {
        m_chart->setValue({series, tile.color, 0.1, 1.6, false, DashboardFigures::range(m_kind)});
        m_trendBody->setCurrentWidget(m_chart);
    } else {
        m_progress->setSampleCount(series.size());
        m_trendBody->setCurrentWidget(m_progress);
    }

    if (!m_runFigures.isEmpty()) {
        const KPIBreakdowns::ActiveRuns runs = KPIBreakdowns::activeRuns(context.snapshot);
        m_runFigures[0]->setValue({QString::number(runs.running.size()), QStringLiteral("RUNNING"), ODColor::green});
        m_runFigures[1]->setValue({QString::number(runs.warming.size()), QStringLiteral("WARMING"), ODColor::amber});
        m_runFigures[2]->setValue({QString::number(runs.stalled.size()), QStringLiteral("STALLED"), ODColor::red});
    }
    m_list->setValue({styleOf(m_kind), sectionOf(m_kind, context.snapshot, now)});
}

QString ODDashKPIDetailSheet::shownHeaderFigure() const
{
    return m_trendHeader->value().trailing.value_or(QString());
}

bool ODDashKPIDetailSheet::showsChart() const
{
    return m_trendBody->currentWidget() == m_chart;
}

} // namespace kestrov
