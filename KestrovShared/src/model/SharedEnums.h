#pragma once

#include "wire/WireEnum.h"

#include <optional>

namespace kestrov {

enum class RunStatus { queued, warmingUp, running, stalled, failed, completed, idle };
enum class RunHealth { healthy, warmingUp, degraded, stalled, memoryRisk, overheating, failed, unknown };
enum class ServerConnectionState { connected, degraded, offline, demo };
enum class AlertSeverity { info, warning, critical };
enum class ProcessKind { training, gpu, scheduler, notebook, system, other };
enum class ConnectionSourceKind {
    campusNetwork,
    privateNetwork,
    vpnLikely,
    publicInternet,
    localSession,
    tmuxSession,
    unknown
};

template <>
struct EnumTable<RunStatus> {
    static constexpr std::array<EnumCase<RunStatus>, 7> cases{{
        {RunStatus::queued, "queued", "Queued"},
        {RunStatus::warmingUp, "warming_up", "Warming Up"},
        {RunStatus::running, "running", "Running"},
        {RunStatus::stalled, "stalled", "Stalled"},
        {RunStatus::failed, "failed", "Failed"},
        {RunStatus::completed, "completed", "Completed"},
        {RunStatus::idle, "idle", "Idle"},
    }};
};

template <>
struct EnumTable<RunHealth> {
    static constexpr std::array<EnumCase<RunHealth>, 8> cases{{
        {RunHealth::healthy, "healthy", "Healthy"},
        {RunHealth::warmingUp, "warming_up", "Warming Up"},
        {RunHealth::degraded, "degraded", "Degraded"},
        {RunHealth::stalled, "stalled", "Stalled"},
        {RunHealth::memoryRisk, "memory_risk", "Memory Risk"},
        {RunHealth::overheating, "overheating", "Overheating"},
        {RunHealth::failed, "failed", "Failed"},
        {RunHealth::unknown, "unknown", "Unknown"},
    }};
};

template <>
struct EnumTable<ServerConnectionState> {
    static constexpr std::array<EnumCase<ServerConnectionState>, 4> cases{{
        {ServerConnectionState::connected, "connected", "Connected"},
        {ServerConnectionState::degraded, "degraded", "Degraded"},
        {ServerConnectionState::offline, "offline", "Offline"},
        {ServerConnectionState::demo, "demo", "Demo"},
    }};
};

template <>
struct EnumTable<AlertSeverity> {
    static constexpr std::array<EnumCase<AlertSeverity>, 3> cases{{
        {AlertSeverity::info, "info", "Info"},
        {AlertSeverity::warning, "warning", "Warning"},
        {AlertSeverity::critical, "critical", "Critical"},
    }};
};

template <>
struct EnumTable<ProcessKind> {
    static constexpr std::array<EnumCase<ProcessKind>, 6> cases{{
        {ProcessKind::training, "training", "Training"},
        {ProcessKind::gpu, "gpu", "GPU"},
        {ProcessKind::scheduler, "scheduler", "Scheduler"},
        {ProcessKind::notebook, "notebook", "Notebook"},
        {ProcessKind::system, "system", "System"},
        {ProcessKind::other, "other", "Other"},
    }};
};

template <>
struct EnumTable<ConnectionSourceKind> {
    static constexpr std::array<EnumCase<ConnectionSourceKind>, 7> cases{{
        {ConnectionSourceKind::campusNetwork, "campus_network", "Campus"},
        {ConnectionSourceKind::privateNetwork, "private_network", "Private"},
        {ConnectionSourceKind::vpnLikely, "vpn_likely", "VPN likely"},
        {ConnectionSourceKind::publicInternet, "public_internet", "Public"},
        {ConnectionSourceKind::localSession, "local_session", "Local"},
        {ConnectionSourceKind::tmuxSession, "tmux_session", "tmux"},
        {ConnectionSourceKind::unknown, "unknown", "Unknown"},
    }};
};

// The badge of a run on a dashboard card. It is computed, never stored, so it has no JSON form.
enum class DashboardRunState { alive, warmingUp, stalled, idle };

namespace DashboardRunStates {

QString rawValue(DashboardRunState state);
QString label(DashboardRunState state);
std::optional<DashboardRunState> fromRawValue(QStringView text);

DashboardRunState derive(double maxGPUUtil,
                         bool hasTrainingProcess,
                         std::optional<double> secondsSinceLogUpdate,
                         std::optional<RunStatus> runStatus);

} // namespace DashboardRunStates

} // namespace kestrov
