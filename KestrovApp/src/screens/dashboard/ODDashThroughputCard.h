#pragma once

#include "screens/dashboard/ODDashPanel.h"
#include "stage/ODStageContext.h"

namespace kestrov {

class ODDashGlowChart;
class ODEmptyState;
class ODEyebrow;

// The run that best stands for the lab's training now, with its throughput over the history as a glowing chart,
// or the empty state that says why there is none.
class ODDashThroughputCard : public ODDashPanel {
    Q_OBJECT

public:
    explicit ODDashThroughputCard(QWidget* parent = nullptr);

    void setContext(const ODStageContext& context);

    ODEyebrow* eyebrow() const { return m_eyebrow; }
    ODDashGlowChart* chart() const { return m_chart; }
    ODEmptyState* emptyState() const { return m_empty; }

private:
    ODEyebrow* m_eyebrow;
    ODDashGlowChart* m_chart;
    ODEmptyState* m_empty;
};

} // namespace kestrov
