#pragma once

namespace kestrov {

// The published fields of the TelemetryStore, named in its change signals.
enum class StoreField {
    snapshot,
    runPassportRecords,
    configuredServers,
    selectedRunID,
    isRefreshing,
    lastError,
    userNotificationRules,
    mode,
    viewerRole,
    inferenceControlInFlight,
};

} // namespace kestrov
