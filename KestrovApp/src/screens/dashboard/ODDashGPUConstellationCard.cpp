#include "screens/dashboard/ODDashGPUConstellationCard.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/GPUConstellationFigures.h"
#include "screens/dashboard/ODDashGPUBars.h"

namespace kestrov {

ODDashGPUConstellationCard::ODDashGPUConstellationCard(QWidget* parent)
    : ODDashPanel(parent)
    , m_eyebrow(new ODEyebrow)
    , m_bars(new ODDashGPUBars)
    , m_empty(new ODEmptyState(
          {QStringLiteral("No GPU telemetry"), QStringLiteral("Connected servers haven't reported GPU stats yet.")}))
{
    setObjectName(QStringLiteral("dash-gpu-constellation"));
    m_empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_empty->hide();
    setCardContent(column({m_eyebrow, m_bars, m_empty}, {2}));
}

void ODDashGPUConstellationCard::setContext(const ODStageContext& context)
{
    const AppSnapshot& snapshot = context.snapshot;
    const QList<GPUConstellationFigures::Bar> bars = GPUConstellationFigures::bars(snapshot);
    m_eyebrow->setValue({GPUConstellationFigures::eyebrowText(bars.size()),
                         GPUConstellationFigures::powerText(snapshot), ODColor::teal});
    QStringList servers;
    for (const ServerSummary& server : snapshot.servers)
        servers.append(GPUConstellationFigures::serverSummary(server));
    m_bars->setValue({bars, servers});
    m_bars->setVisible(!bars.isEmpty());
    m_empty->setVisible(bars.isEmpty());
}

} // namespace kestrov
