#include "screens/network/ODNetworkScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/layout/ODFrRow.h"
#include "screens/network/NetworkFigures.h"
#include "screens/network/ODNMDetailPanel.h"
#include "screens/network/ODNMInterfacesCard.h"
#include "screens/network/ODNMLiveWireCard.h"
#include "screens/network/ODNMMapCanvas.h"
#include "screens/network/ODNMMapKeyBar.h"
#include "screens/network/ODNMSSHHistogramCard.h"
#include "screens/network/ODNMTopBar.h"
#include "screens/network/ODNMTopBarFigures.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// The sign-in histogram's minutes, ending at the snapshot's time.
constexpr int sshMinutes = 30;

QString emptyHint(bool ownView)
{
    const QString hint = QStringLiteral(
        "Connect a server with the monitoring agent enabled to see live connection and SSH activity here.");
    return ownView ? hint + QLatin1Char(' ') + ODStageContext::ownViewNote() : hint;
}

} // namespace

ODNetworkScreen::ODNetworkScreen(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("network-screen"));
    m_stack = new QStackedLayout(this);

    m_emptyPage = new QWidget;
    m_emptyPage->setObjectName(QStringLiteral("network-empty"));
    auto* emptyColumn = new QVBoxLayout(m_emptyPage);
    emptyColumn->addStretch(1);
    m_empty = new ODEmptyState({QStringLiteral("No network telemetry yet"), emptyHint(false)});
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_emptyPage);

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("network-body"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = new ODNMTopBar;
    column->addWidget(m_topBar);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* mapColumn = new QVBoxLayout;
    mapColumn->setSpacing(0);
    m_canvas = new ODNMMapCanvas(services.preferences, m_memo);
    mapColumn->addWidget(m_canvas, 1);
    m_keyBar = new ODNMMapKeyBar([this](const QString& name) { selectServer(name); });
    mapColumn->addWidget(m_keyBar);
    m_band = new QWidget;
    m_band->setObjectName(QStringLiteral("network-band"));
    m_liveWire = new ODNMLiveWireCard(m_band);
    m_sshHistogram = new ODNMSSHHistogramCard(m_band);
    m_interfaces = new ODNMInterfacesCard(m_band);
    m_slots = {m_liveWire, m_sshHistogram, m_interfaces};
    m_band->installEventFilter(this);
    mapColumn->addWidget(m_band);
    row->addLayout(mapColumn, 1);
    m_inspector = new ODNMInspector;
    connect(m_inspector, &ODNMInspector::clearRequested, this, [this] { setSelectedID(std::nullopt); });
    connect(m_inspector, &ODNMInspector::selectRequested, this, [this](const QString& id) { setSelectedID(id); });
    row->addWidget(m_inspector);
    column->addLayout(row, 1);
    m_stack->addWidget(m_body);

    connect(m_canvas, &ODNMMapCanvas::selectionChanged, this, [this] {
        if (m_summary)
            m_inspector->setInput(*m_summary, hosts(), m_canvas->selectedID());
    });
    applySizes();
    setStageContext({});
}

void ODNetworkScreen::setClock(std::function<QDateTime()> clock)
{
    m_clock = clock;
    m_inspector->setClock(clock);
    m_canvas->setClock(std::move(clock));
}

bool ODNetworkScreen::showsEmptyState() const
{
    return m_stack->currentWidget() == m_emptyPage;
}

const std::optional<QString>& ODNetworkScreen::selectedID() const
{
    return m_canvas->selectedID();
}

void ODNetworkScreen::setSelectedID(const std::optional<QString>& id)
{
    m_canvas->setSelectedID(id);
}

void ODNetworkScreen::selectServer(const QString& name)
{
    m_selectedServerName = name;
    refresh();
}

void ODNetworkScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    refresh();
}

void ODNetworkScreen::refresh()
{
    const QList<NetworkSummary>& summaries = m_context.snapshot.networkSummaries;
    m_summary = NetworkFigures::activeSummary(summaries, m_selectedServerName);
    m_empty->setValue({QStringLiteral("No network telemetry yet"), emptyHint(m_context.ownView)});
    if (!m_summary) {
        m_stack->setCurrentWidget(m_emptyPage);
        return;
    }
    m_stack->setCurrentWidget(m_body);
    if (!m_selectedServerName)
        m_selectedServerName = m_summary->serverName;
    m_live.observe(*m_summary, m_clock());

    const QList<ODNMHost>& shownHosts = hosts();
    m_topBar->setFigures(
        ODNMTopBarFigures::make(m_context.snapshot, *m_summary,
                                {m_live.currentRxRate, m_live.currentTxRate, m_live.rxRateSeries, m_live.txRateSeries,
                                 shownHosts.size(), odnmThreatHostCount(shownHosts, NetworkFigures::threatFrom)}));
    m_canvas->setInput(m_context.snapshot, *m_summary, m_live.firstAppearance, m_live.meteors);
    m_keyBar->setServers(NetworkFigures::serverNames(summaries),
                         NetworkFigures::keySelection(summaries, m_selectedServerName));
    m_inspector->setInput(*m_summary, shownHosts, m_canvas->selectedID());
    m_liveWire->setLines(m_live.tickerLines);
    m_sshHistogram->setBins(odnmSSHHistogram(m_summary->signInActivity(), m_context.snapshot.timestamp, sshMinutes));
    m_interfaces->setValue({m_summary->interfaces, m_live.interfaceRxRates, m_live.interfaceTxRates,
                            m_summary->totalRxBytes, m_summary->totalTxBytes});
}

void ODNetworkScreen::resizeEvent(QResizeEvent* event)
{
    ODScreen::resizeEvent(event);
    applySizes();
}

void ODNetworkScreen::applySizes()
{
    const NetworkFigures::Sizes sizes = NetworkFigures::sizes(QSizeF(width(), height() - ODNMTopBar::height));
    m_band->setFixedHeight(int(sizes.bandHeight));
    m_inspector->setFixedWidth(int(sizes.inspectorWidth));
    placeCards();
}

} // namespace kestrov

namespace kestrov {

bool ODNetworkScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_band && event->type() == QEvent::Resize)
        placeCards();
    return ODScreen::eventFilter(watched, event);
}

void ODNetworkScreen::placeCards()
{
    // The band is inset 12 at the top and 14 at the other edges; the cards share its width by fractions.
    const NetworkFigures::Sizes sizes = NetworkFigures::sizes(QSizeF(width(), height() - ODNMTopBar::height));
    const ODFrRow row{{1.25, 1.05, 1.0}, 12};
    const QList<qreal> widths = row.widths(std::max(0, m_band->width() - 28), m_slots.size());
    qreal x = 14;
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        m_slots[i]->setGeometry(QRectF(x, 12, widths.value(i), sizes.cardHeight).toRect());
        x += widths.value(i) + row.spacing;
    }
}

} // namespace kestrov
