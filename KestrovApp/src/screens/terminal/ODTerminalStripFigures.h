#pragma once

#include "model/AppSnapshot.h"
#include "screens/terminal/ODTerminalState.h"
#include "servers/ServerConfig.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// The session control the strip offers beside the interrupt.
enum class ODTerminalSessionButton { start, stop };

// Everything the terminal's top strip shows, worked out without widgets from the snapshot, the active server and
// the session's published fields.
struct ODTerminalStripFigures {
    QString serverName; // "no server" without one
    QString destination; // user@host, "—" without a server
    QString sessionLabel; // "Idle", "Live", "Closed 255", ...
    QColor sessionColor;
    bool sessionBreathes = false; // the breathing green dot while live
    QString loadText;
    QColor loadTint;
    QString gpuText;
    QColor gpuTint;
    QString ptyText;
    QString agentUpText;
    std::optional<QString> errorText;
    bool interruptEnabled = false;
    ODTerminalSessionButton button = ODTerminalSessionButton::start;
    bool buttonEnabled = false;

    bool operator==(const ODTerminalStripFigures&) const = default;
};

namespace ODTerminalStripRules {

inline constexpr qreal startDisabledOpacity = 0.4;
inline constexpr qreal stopDisabledOpacity = 0.5;

// The active server's own records, found by name; a server without one has none, so no other server's figures
// appear under its name. Only without any configured server do the snapshot's first records stand in.
std::optional<ServerSummary> summary(const AppSnapshot& snapshot, const std::optional<ServerConfig>& server);
std::optional<SystemSensors> sensors(const AppSnapshot& snapshot, const std::optional<ServerConfig>& server);
std::optional<AgentStatus> agent(const AppSnapshot& snapshot, const std::optional<ServerConfig>& server);

// Up to three load averages with two decimals, blank-separated; "—" without any.
QString loadText(const std::optional<SystemSensors>& sensors);
// By the one-minute load: red above 64, amber above 32, soft teal otherwise; tertiary without one.
QColor loadTint(const std::optional<SystemSensors>& sensors);
// "N× · P%" of the GPUs' mean utilisation; "—" without GPUs.
QString gpuText(const std::optional<ServerSummary>& summary);
// By the unrounded mean: red above 85, teal above 60, purple above 30, tertiary otherwise or without GPUs.
QColor gpuTint(const std::optional<ServerSummary>& summary);
// "cols×rows"; "—" before the terminal has reported a column.
QString ptyText(int cols, int rows);
// The agent's uptime at `now`; "—" without an agent or a start time.
QString agentUpText(const std::optional<AgentStatus>& agent, const QDateTime& now);
QColor stateColor(const ODTerminalState& state);

ODTerminalStripFigures make(const AppSnapshot& snapshot,
                            const std::optional<ServerConfig>& server,
                            const ODTerminalState& state,
                            int cols,
                            int rows,
                            const std::optional<QString>& lastError,
                            const QDateTime& now);

} // namespace ODTerminalStripRules

} // namespace kestrov
