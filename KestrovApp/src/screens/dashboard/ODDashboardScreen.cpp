#include "screens/dashboard/ODDashboardScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/controls/ODButton.h"
#include "design/layout/FillGridLayout.h"
#include "design/layout/FractionRowLayout.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/DashboardFigures.h"
#include "screens/dashboard/ODDashEventFeedCard.h"
#include "screens/dashboard/ODDashFrRow.h"
#include "screens/dashboard/ODDashGPUConstellationCard.h"
#include "screens/dashboard/ODDashKPIDetailSheet.h"
#include "screens/dashboard/ODDashKPITileButton.h"
#include "screens/dashboard/ODDashNetworkCard.h"
#include "screens/dashboard/ODDashThroughputCard.h"
#include "stage/RedesignSections.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace kestrov {

ODDashboardScreen::ODDashboardScreen(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
{
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_overview = makeOverview();
    m_empty = makeEmptyState();
    m_pages->addWidget(m_overview);
    m_pages->addWidget(m_empty);
}

QWidget* ODDashboardScreen::makeOverview()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_heading = new ODScreenHeading({QStringLiteral("Lab Overview")});
    column->addWidget(m_heading);

    auto* row = new QWidget;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    auto* grid = new FillGridLayout(ODFillGridLayout{150, 12, {}}, row);
    for (const ODDashKPIKind kind : ODDashKPIKinds::all) {
        auto* tile = new ODDashKPITileButton;
        tile->setObjectName(QStringLiteral("kpi-") + ODDashKPIKinds::key(kind));
        connect(tile, &QAbstractButton::clicked, this, [this, kind] { openKPI(kind); });
        grid->addWidget(tile);
        m_tiles.append(tile);
    }
    column->addWidget(row);
    column->addSpacing(14);
    m_constellation = new ODDashGPUConstellationCard;
    m_feed = new ODDashEventFeedCard;
    column->addWidget(cardRow(m_constellation, m_feed));
    column->addSpacing(14);
    m_throughput = new ODDashThroughputCard;
    m_network = new ODDashNetworkCard(m_services.navigate);
    column->addWidget(cardRow(m_throughput, m_network));
    column->addStretch(1);
    return page;
}

QWidget* ODDashboardScreen::cardRow(QWidget* wide, QWidget* narrow)
{
    auto* row = new QWidget;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    auto* layout = new FractionRowLayout(dashCardRow(), row);
    layout->addWidget(wide);
    layout->addWidget(narrow);
    return row;
}

QWidget* ODDashboardScreen::makeEmptyState()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 40, 0, 0);
    column->setSpacing(14);
    // The hint names the Servers screen only where the window offers it; elsewhere a server is added from the
    // first-run wizard or the configuration, so the hint says what the user can act on.
    const bool serversOffered = RedesignSections::visible().contains(AppSection::servers);
    const QString hint = serversOffered
        ? QStringLiteral("Add a machine on the Servers screen to start streaming live telemetry.")
        : QStringLiteral("No configured server has reported yet. Live telemetry appears here "
                         "after the first collection.");
    column->addWidget(new ODEmptyState({QStringLiteral("No servers connected"), hint}));
    if (serversOffered) {
        m_openServers = new ODButton(QStringLiteral("Open Servers"), ODButton::Style::filled, ODColor::teal);
        connect(m_openServers, &QAbstractButton::clicked, this, [this] { m_services.navigate(AppSection::servers); });
        column->addWidget(m_openServers, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

void ODDashboardScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    const AppSnapshot& snapshot = context.snapshot;
    if (snapshot.servers.isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
        // The choice of tile stays; its sheet comes back with the servers.
        if (m_sheet)
            m_sheet->hide();
        return;
    }
    m_pages->setCurrentWidget(m_overview);
    m_heading->setValue({QStringLiteral("Lab Overview"), DashboardFigures::subtitle(snapshot),
                         DashboardFigures::trailingStatus(snapshot), DashboardFigures::trailingColor(snapshot)});
    const QList<ODDashKPIItem> items = DashboardFigures::kpiItems(snapshot);
    for (qsizetype i = 0; i < items.size(); ++i)
        m_tiles[i]->setTile(items[i].tile);
    m_constellation->setContext(context);
    m_feed->setContext(context);
    m_throughput->setContext(context);
    m_network->setContext(context);
    if (m_selected)
        showSheet();
}

bool ODDashboardScreen::showsEmptyState() const
{
    return m_pages->currentWidget() == m_empty;
}

void ODDashboardScreen::openKPI(ODDashKPIKind kind)
{
    if (m_sheet && m_sheet->kind() != kind)
        ODDetailSheet::discard(m_sheet, this);
    m_selected = kind;
    if (!m_context.snapshot.servers.isEmpty())
        showSheet();
}

void ODDashboardScreen::showSheet()
{
    const ODDashKPIKind kind = *m_selected;
    if (!m_sheet) {
        m_sheet = new ODDashKPIDetailSheet(kind, m_services.preferences, this);
        connect(m_sheet, &ODDetailSheet::closed, this, &ODDashboardScreen::sheetClosed);
    }
    // The ages of alerts are told as of the snapshot shown, so the sheet and the tiles agree.
    // Ages run from now: the snapshot may be seconds or, read back from the cache, days old.
    m_sheet->setContext(m_context, DashboardFigures::tile(kind, m_context.snapshot), m_clock());
    if (!m_sheet->isVisible())
        m_sheet->show();
}

void ODDashboardScreen::sheetClosed()
{
    m_selected.reset();
    ODDetailSheet::discard(m_sheet, this);
}

} // namespace kestrov
