#pragma once

#include "model/ProcessStat.h"
#include "termination/RemoteProcessTerminationEligibility.h"
#include "termination/RemoteProcessTerminationResult.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What the kill column of a process row shows, in the order the states win.
enum class ODKillCellState {
    terminating, // a request is in flight: a spinner
    outcome, // the latest request's outcome word
    button, // the kill button, enabled only when the viewer may end the process
    unavailable, // no configured server carries the process's server name: a dash
};

struct ODKillCell {
    ODKillCellState state = ODKillCellState::unavailable;
    QString text; // "sent", "rejected", "failed", "kill" or "—"
    QColor color;
    QColor outline; // the button's outline
    bool enabled = false; // the button takes a click
    QString toolTip;

    bool operator==(const ODKillCell&) const = default;
};

// One process row's texts and shares, worked out without widgets.
struct ODProcessRowFigures {
    QString pid;
    QString owner;
    QColor ownerTint;
    QString executable;
    QString command; // trimmed and cut to its first 160 characters
    QString cpuText;
    double cpuFraction = 0; // no lower clamp: the bar keeps a sliver of its own
    QString memoryText;
    double memoryFraction = 0;
    QString gpuMemoryText;
    QColor gpuMemoryColor;
    QString elapsed;
    QString detailToolTip; // "Open pid 4242 detail"

    bool operator==(const ODProcessRowFigures&) const = default;
};

namespace ODProcessRowFigureRules {

inline constexpr qsizetype commandLength = 160;

// The six owner colours, in order.
const QList<QColor>& ownerPalette();
// "root" (exactly) in the tertiary text colour; any other owner one of the palette's colours by a hash that holds
// for the whole run, so every row of one owner has one colour.
QColor ownerTint(const QString& owner);
// Spaces and tabs trimmed at both ends (line breaks kept), then at most 160 characters.
QString command(const QString& command);

ODProcessRowFigures figures(const ProcessStat& process);

ODKillCell killCell(bool isTerminating,
                    const std::optional<RemoteProcessTerminationResult>& lastResult,
                    const std::optional<RemoteProcessTerminationEligibility>& eligibility,
                    const QString& serverName);

} // namespace ODProcessRowFigureRules

} // namespace kestrov
