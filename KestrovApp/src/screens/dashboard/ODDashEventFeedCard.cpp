#include "screens/dashboard/ODDashEventFeedCard.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "screens/dashboard/EventFeedFigures.h"
#include "screens/dashboard/ODDashFeedList.h"

namespace kestrov {

ODDashEventFeedCard::ODDashEventFeedCard(QWidget* parent)
    : ODDashPanel(parent)
    , m_list(new ODDashFeedList)
    , m_empty(new ODEmptyState(
          {QStringLiteral("No events yet"), QStringLiteral("Lab activity will stream in here as it happens.")}))
{
    setObjectName(QStringLiteral("dash-event-feed"));
    m_empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_list->hide();
    setCardContent(column({new ODEyebrow({QStringLiteral("Live Event Feed")}), m_list, m_empty}));
}

void ODDashEventFeedCard::setContext(const ODStageContext& context)
{
    const QList<LabEvent> events = EventFeedFigures::events(context.snapshot);
    m_list->setValue(events);
    m_list->setVisible(!events.isEmpty());
    m_empty->setVisible(events.isEmpty());
}

} // namespace kestrov
