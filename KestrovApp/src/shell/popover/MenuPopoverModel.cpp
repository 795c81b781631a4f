#include "shell/popover/MenuPopoverModel.h"

#include "shell/popover/MenuBarStatusModel.h"
#include "shell/popover/MenuHeaderModel.h"
#include "shell/popover/MenuLivePanelMode.h"
#include "store/PopoverLists.h"

namespace kestrov {

MenuPopoverModel MenuPopoverModel::make(const MenuPopoverInputs& inputs)
{
    const AppSnapshot& snapshot = inputs.snapshot;
    MenuPopoverModel model;
    model.modeText = MenuBarStatusModel::modeText(inputs.role, inputs.mode);
    model.bannerAlert = MenuBarStatusModel::bannerAlert(snapshot);
    model.activeServer = MenuBarStatusModel::activeServerConfig(inputs.servers);
    model.sectionButtonsOffered = MenuBarStatusModel::sectionButtonsOffered(inputs.role, inputs.servers);

    model.statusColor = MenuHeaderModel::statusColor(snapshot);
    model.serverLine = MenuHeaderModel::serverLine(snapshot, inputs.locale);
    model.pillHelp = MenuHeaderModel::pillHelp(model.activeServer);

    model.insight = AdvisorInsightModel::make(snapshot);
    const QList<LabEvent> events
        = PopoverLists::dailyTopLabEvents(snapshot.labEvents, MenuLivePanelModes::newsEventLimit(snapshot), inputs.now);
    model.news
        = MenuNewsItems::newsItems(snapshot, model.insight.users, events, PopoverLists::visibleAlerts(snapshot.alerts));
    model.capacityCells = MenuCapacityModel::cells(snapshot);

    model.visibleGPUs = MenuCapacityModel::visibleEntries(snapshot);
    model.gpuDeviceCount = MenuCapacityModel::deviceCountText(snapshot);
    model.showsGPUs = MenuCapacityModel::hasActiveUsage(model.visibleGPUs);
    return model;
}

} // namespace kestrov
