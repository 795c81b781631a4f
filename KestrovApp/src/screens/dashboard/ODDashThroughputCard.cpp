#include "screens/dashboard/ODDashThroughputCard.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/ODDashGlowChart.h"
#include "screens/dashboard/ThroughputFigures.h"

namespace kestrov {

ODDashThroughputCard::ODDashThroughputCard(QWidget* parent)
    : ODDashPanel(parent)
    , m_eyebrow(new ODEyebrow)
    , m_chart(new ODDashGlowChart)
    , m_empty(new ODEmptyState)
{
    setObjectName(QStringLiteral("dash-throughput"));
    m_empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_empty->hide();
    setCardContent(column({m_eyebrow, m_chart, m_empty}));
}

void ODDashThroughputCard::setContext(const ODStageContext& context)
{
    const ThroughputFigures::Card card = ThroughputFigures::card(context.snapshot, context.history);
    m_eyebrow->setValue(card.eyebrow);
    m_chart->setValue({card.empty ? QList<double>() : card.series, ODColor::cyan});
    if (card.empty)
        m_empty->setValue(*card.empty);
    m_chart->setVisible(!card.empty);
    m_empty->setVisible(card.empty.has_value());
}

} // namespace kestrov
