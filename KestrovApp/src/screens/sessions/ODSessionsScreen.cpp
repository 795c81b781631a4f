#include "screens/sessions/ODSessionsScreen.h"

#include "design/components/ODKPIRow.h"
#include "design/components/ODScreenHeading.h"
#include "design/layout/FractionRowLayout.h"
#include "screens/sessions/cards/ODActiveSessionCard.h"
#include "screens/sessions/cards/ODConnectionSourcesCard.h"
#include "screens/sessions/cards/ODLoginHistoryCard.h"
#include "screens/sessions/cards/ODMyProcessesCard.h"
#include "screens/sessions/cards/ODRecentCommandsCard.h"
#include "screens/sessions/figures/SessionCardFigures.h"
#include "screens/sessions/sheet/ODSourceDetailSheet.h"
#include "store/TelemetryStore.h"

#include <QVBoxLayout>

namespace kestrov {

ODSessionsScreen::ODSessionsScreen(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("sessions-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_heading = new ODScreenHeading({QStringLiteral("My Sessions"), std::nullopt, std::nullopt, ODColor::tealSoft});
    column->addWidget(m_heading);
    m_kpis = new ODKPIRow;
    column->addWidget(m_kpis);
    m_active = new ODActiveSessionCard;
    m_logins = new ODLoginHistoryCard;
    column->addWidget(cardRow(m_active, m_logins));
    m_sources = new ODConnectionSourcesCard([this](const ConnectionSource& source) { openSource(source); });
    m_processes = new ODMyProcessesCard;
    column->addWidget(cardRow(m_sources, m_processes));
    m_commands = new ODRecentCommandsCard;
    column->addWidget(m_commands);
    column->addStretch(1);
    render();
}

QWidget* ODSessionsScreen::cardRow(QWidget* left, QWidget* right)
{
    auto* row = new QWidget;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    auto* layout = new FractionRowLayout(ODFrRow{{1.0, 1.0}, 12}, row);
    layout->addWidget(left);
    layout->addWidget(right);
    return row;
}

void ODSessionsScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    render();
    if (m_detailSourceID && !selectedSource())
        clearDetail();
    else
        syncSheet();
}

std::optional<ConnectionSource> ODSessionsScreen::selectedSource() const
{
    return SessionsFigures::selectedSource(m_figures.sources, m_detailSourceID);
}

void ODSessionsScreen::openSource(const ConnectionSource& source)
{
    m_detailSourceID = source.id();
    syncSheet();
}

void ODSessionsScreen::clearDetail()
{
    m_detailSourceID.reset();
    ODDetailSheet::discard(m_sheet, this);
}

void ODSessionsScreen::syncSheet()
{
    const std::optional<ConnectionSource> source = selectedSource();
    if (!source) {
        ODDetailSheet::discard(m_sheet, this);
        return;
    }
    if (!m_sheet) {
        m_sheet = new ODSourceDetailSheet(m_services.preferences, this);
        connect(m_sheet, &ODDetailSheet::closed, this, &ODSessionsScreen::clearDetail);
    }
    m_sheet->setInput({*source, SessionsFigures::loginEvents(m_figures.loginEvents, *source),
                       SessionsFigures::threatTrend(m_context.history, *source)});
    if (!m_sheet->isVisible())
        m_sheet->show();
}

void ODSessionsScreen::render()
{
    const TelemetryStore& store = m_services.store;
    m_figures
        = SessionsFigures::make(m_context.snapshot, store.activeServer(), store.monitorUsername(), store.viewerRole());
    m_heading->setValue({QStringLiteral("My Sessions"), m_figures.subtitle, std::nullopt, ODColor::tealSoft});
    m_kpis->setTiles(m_figures.tiles);
    m_active->setFigures(m_figures.activeSession);
    m_logins->setEvents(m_figures.loginEvents);
    m_sources->setSources(m_figures.sources);
    m_processes->setProcesses(m_figures.ownProcesses);
    m_commands->setHidden(m_figures.recentCommands.isEmpty());
    m_commands->setCommands(m_figures.recentCommands, SessionCardFigures::commandLimit);
}

} // namespace kestrov
