#pragma once

#include "screens/dashboard/ODDashKPIDetailSheet.h"
#include "screens/dashboard/ODDashKPIKind.h"
#include "stage/ODScreen.h"

#include <QPointer>

#include <optional>

class QStackedLayout;

namespace kestrov {

class ODButton;
class ODDashEventFeedCard;
class ODDashGPUConstellationCard;
class ODDashKPITileButton;
class ODDashNetworkCard;
class ODDashThroughputCard;
class ODScreenHeading;

// The lab at a glance: the heading with the servers watched and the snapshot's time, the five KPI tiles, two rows
// of cards (the GPU constellation beside the live event feed, training throughput beside the network perimeter),
// and the detail sheet of the tile last pressed, which follows every new snapshot until it is closed. Without any
// server summary it shows an empty state instead.
class ODDashboardScreen : public ODScreen {
    Q_OBJECT

public:
    explicit ODDashboardScreen(const ODScreenServices& services, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    std::optional<ODDashKPIKind> selectedKPI() const { return m_selected; }
    // Opens the detail sheet of `kind`, as pressing its tile does.
    void openKPI(ODDashKPIKind kind);
    ODDashKPIDetailSheet* sheet() const { return m_sheet; }
    QList<ODDashKPITileButton*> tileButtons() const { return m_tiles; }
    bool showsEmptyState() const;
    ODScreenHeading* heading() const { return m_heading; }
    // "Open Servers", present only when the window offers the servers section.
    ODButton* openServersButton() const { return m_openServers; }
    ODDashGPUConstellationCard* constellationCard() const { return m_constellation; }
    ODDashEventFeedCard* eventFeedCard() const { return m_feed; }
    ODDashThroughputCard* throughputCard() const { return m_throughput; }
    ODDashNetworkCard* networkCard() const { return m_network; }
    // What "now" is for the ages the screen shows; the system clock unless a test or a capture sets one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    QWidget* makeOverview();
    QWidget* makeEmptyState();
    static QWidget* cardRow(QWidget* wide, QWidget* narrow);
    void showSheet();
    void sheetClosed();

    ODScreenServices m_services;
    ODStageContext m_context;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_overview = nullptr;
    QWidget* m_empty = nullptr;
    ODScreenHeading* m_heading = nullptr;
    QList<ODDashKPITileButton*> m_tiles;
    ODButton* m_openServers = nullptr;
    ODDashGPUConstellationCard* m_constellation = nullptr;
    ODDashEventFeedCard* m_feed = nullptr;
    ODDashThroughputCard* m_throughput = nullptr;
    ODDashNetworkCard* m_network = nullptr;
    std::optional<ODDashKPIKind> m_selected;
    QPointer<ODDashKPIDetailSheet> m_sheet;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

} // namespace kestrov
