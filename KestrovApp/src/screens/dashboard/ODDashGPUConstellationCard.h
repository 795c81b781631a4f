#pragma once

#include "screens/dashboard/ODDashPanel.h"
#include "stage/ODStageContext.h"

namespace kestrov {

class ODDashGPUBars;
class ODEmptyState;
class ODEyebrow;

// Every GPU of the lab as a bar of its utilisation, the lab's total draw, and a line per server.
class ODDashGPUConstellationCard : public ODDashPanel {
    Q_OBJECT

public:
    explicit ODDashGPUConstellationCard(QWidget* parent = nullptr);

    void setContext(const ODStageContext& context);

    ODEyebrow* eyebrow() const { return m_eyebrow; }
    ODDashGPUBars* bars() const { return m_bars; }
    ODEmptyState* emptyState() const { return m_empty; }

private:
    ODEyebrow* m_eyebrow;
    ODDashGPUBars* m_bars;
    ODEmptyState* m_empty;
};

} // namespace kestrov
