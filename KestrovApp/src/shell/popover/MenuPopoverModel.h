#pragma once

#include "insight/FleetGPU.h"
#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"
#include "shell/popover/AdvisorInsightModel.h"
#include "shell/popover/MenuCapacityModel.h"
#include "shell/popover/MenuNewsItem.h"
#include "store/TelemetryMode.h"
#include "store/ViewerRole.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace kestrov {

// What the popover is drawn from: the store's visible snapshot, its server records, role and mode, and the
// moment that decides which day's events are today's.
struct MenuPopoverInputs {
    AppSnapshot snapshot;
    QList<ServerConfig> servers;
    ViewerRole role = ViewerRole::user;
    TelemetryMode mode = TelemetryMode::ssh;
    QDateTime now;
    QLocale locale = QLocale();
};

// Every figure, text and colour of the popover for one set of inputs, derived once; the views only draw it.
struct MenuPopoverModel {
    QString modeText;
    std::optional<KestrovAlert> bannerAlert;
    std::optional<ServerConfig> activeServer;
    bool sectionButtonsOffered = false;

    QColor statusColor;
    QString serverLine;
    QString pillHelp;

    // The fold and its advice; every live panel tab reads these users.
    AdvisorInsightModel insight;
    QList<MenuNewsItem> news;
    QList<MenuCapacityCell> capacityCells;

    QList<FleetGPU> visibleGPUs;
    QString gpuDeviceCount;
    bool showsGPUs = false;

    static MenuPopoverModel make(const MenuPopoverInputs& inputs);

    bool operator==(const MenuPopoverModel&) const = default;
};

} // namespace kestrov
