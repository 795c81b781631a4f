#pragma once

#include "shell/popover/MenuAlertBanner.h"
#include "shell/popover/MenuHeader.h"
#include "shell/popover/MenuPopoverFeed.h"
#include "time/Clock.h"

#include <QWidget>

namespace kestrov {

class MenuGPUOverview;
class MenuLivePlotPanel;
class TelemetryStore;

// The lab views of the popover, 14 apart: the header, the alert banner (only with a warning or critical alert),
// the tabbed live panel and the GPU list (only while a shown GPU is in use). They draw the popover's model, which
// is derived from the store only while they are on screen: a closed popover costs nothing per refresh.
class MenuPopoverViews : public QWidget {
    Q_OBJECT

public:
    MenuPopoverViews(const TelemetryStore& store,
                     Clock clock,
                     MenuAlertBanner::Triage onTriage,
                     MenuHeader::OpenTerminal openTerminal,
                     QWidget* parent = nullptr);

    const MenuPopoverFeed& feed() const { return m_feed; }
    MenuHeader* header() const { return m_header; }
    MenuAlertBanner* banner() const { return m_banner; }
    MenuLivePlotPanel* livePanel() const { return m_live; }
    MenuGPUOverview* gpuOverview() const { return m_gpus; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void draw(const MenuPopoverModel& model);

    MenuPopoverFeed m_feed;
    MenuHeader* m_header;
    MenuAlertBanner* m_banner;
    MenuLivePlotPanel* m_live;
    MenuGPUOverview* m_gpus;
};

} // namespace kestrov
