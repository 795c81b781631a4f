#pragma once

#include "commands/GutterPresentation.h"
#include "commands/ServiceAction.h"
#include "models/GatewayModelList.h"
#include "screens/legacy/services/ServiceRow.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kestrov {

// What the services panel's rows, log strips and model chip show, from their inputs alone. Pure.
namespace ServicesPanelFigures {

// The strip under a card keeps this many of the newest lines.
inline constexpr qsizetype stripLineLimit = 8;

// The platform's accent colour; the older views keep the default one.
QColor accent();

// The status dot: the accent at 55 % while a command of the row runs, else green, red or secondary by state.
QColor dotColor(ServiceStatus::State state, bool inFlight);

struct Summary {
    QString text;
    QColor color;

    bool operator==(const Summary&) const = default;
};

// "working..." in the accent while in flight, else the status's summary in the secondary colour, else none.
std::optional<Summary> summary(const ServiceStatus& status, bool inFlight);

// The row's tooltip: the status's error when it has one, else the service's name.
QString rowToolTip(const ServiceRow& row);

// What clicking the name of a service with a client address hands on: a primary "Open" of that address, offered
// in no state of its own.
ServiceAction openAction(const QUrl& url);
QString openToolTip(const QUrl& url);

// One entry of the gutter button's context menu.
struct MenuEntry {
    ServiceAction action;
    QString label;
    QString symbol;
    bool isDestructive = false;

    bool operator==(const MenuEntry&) const = default;
};

// The action gutter of a row: how it is drawn, the action its button runs, the button's tooltip and accessible
// name, and the other actions of the state in its context menu (those that have a button of their own).
struct Gutter {
    GutterPresentation presentation;
    std::optional<ServiceAction> primary;
    QString toolTip;
    QString accessibleName;
    QList<MenuEntry> menu;

    bool operator==(const Gutter&) const = default;
};

Gutter gutter(const ServiceRow& row, bool inFlight);

// The model chip's text: "model…" without a choice, else the chosen model's display name, else the chosen id.
QString gatewayChipLabel(const QList<GatewayModel>& models, const std::optional<QString>& selectedId);

struct ChipEntry {
    GatewayModel model;
    QString text; // "✓ " before the chosen model, three spaces before any other

    bool operator==(const ChipEntry&) const = default;
};

struct ChipSection {
    GatewayModelGroup group;
    QString title;
    QList<ChipEntry> entries;

    bool operator==(const ChipSection&) const = default;
};

// The chip's menu: one section per group that has models, in the groups' order, each with its models in list order.
QList<ChipSection> chipSections(const QList<GatewayModel>& models, const std::optional<QString>& selectedId);

// The strip's lines: the newest stripLineLimit, oldest first.
QStringList stripLines(const QStringList& lines);

struct StripHeader {
    QString text;
    QColor color;

    bool operator==(const StripHeader&) const = default;
};

// "live logs" in the accent while the action runs, else "last action" in the secondary colour.
StripHeader stripHeader(bool isLive);

} // namespace ServicesPanelFigures

} // namespace kestrov
