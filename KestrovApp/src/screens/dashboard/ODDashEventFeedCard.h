#pragma once

#include "screens/dashboard/ODDashPanel.h"
#include "stage/ODStageContext.h"

namespace kestrov {

class ODDashFeedList;
class ODEmptyState;

// The eight newest lab events of the snapshot, newest at the top.
class ODDashEventFeedCard : public ODDashPanel {
    Q_OBJECT

public:
    explicit ODDashEventFeedCard(QWidget* parent = nullptr);

    void setContext(const ODStageContext& context);

    ODDashFeedList* list() const { return m_list; }
    ODEmptyState* emptyState() const { return m_empty; }

private:
    ODDashFeedList* m_list;
    ODEmptyState* m_empty;
};

} // namespace kestrov
