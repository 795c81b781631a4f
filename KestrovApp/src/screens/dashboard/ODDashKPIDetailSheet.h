#pragma once

#include "screens/dashboard/ODDashKPIKind.h"
#include "screens/sheet/ODDetailSheet.h"
#include "stage/ODStageContext.h"

class QStackedWidget;

namespace kestrov {

class ODDashBreakdownList;
class ODDashNetStat;
class ODEyebrow;
class ODHistoryProgress;
class ODWaveChart;

// The detail of one dashboard tile: its label and what it counts, its trend over the store's history (or how far
// the history has filled while it holds fewer than two samples) and the breakdown of its current figure. Follows
// every new stage context while it is open.
class ODDashKPIDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr int chartHeight = 130;

    ODDashKPIDetailSheet(ODDashKPIKind kind, const Preferences& preferences, QWidget* parent = nullptr);

    ODDashKPIKind kind() const { return m_kind; }
    // Shows the tile the dashboard computed from `context` and the trend and breakdown of the same context;
    // `now` dates the alerts' ages.
    void setContext(const ODStageContext& context, const ODKPITile& tile, const QDateTime& now);

    // What the trend's header shows at its right: "85 /100", "1.23 kW", a value alone without unit.
    static QString headerFigure(const ODKPITile& tile);
    QString shownHeaderFigure() const;
    bool showsChart() const;

private:
    QWidget* makeTrendCard();
    QWidget* makeBreakdown();

    ODDashKPIKind m_kind;
    ODEyebrow* m_trendHeader = nullptr;
    QStackedWidget* m_trendBody = nullptr;
    ODWaveChart* m_chart = nullptr;
    ODHistoryProgress* m_progress = nullptr;
    QList<ODDashNetStat*> m_runFigures;
    ODDashBreakdownList* m_list = nullptr;
};

} // namespace kestrov
