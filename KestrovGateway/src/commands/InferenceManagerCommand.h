#pragma once

#include "config/GatewayConfig.h"

#include <QString>

#include <optional>

namespace kestrov {

// The shell command lines of the lab server's model manager, the module "model_manager.manager" run by
// the inference installation's own interpreter (<root>/.venv/bin/python) in the installation's folder.
// The root goes in as one shell word (a leading "~" still the server account's home). " ; " runs the
// next part whatever the last one's status, so a line's status is that of its last part.
namespace InferenceManagerCommand {

// Down, a second's pause, up.
QString start(const GatewayConfig& config);
QString stop(const GatewayConfig& config);
// Selects the profile ("auto" without one), then restarts as start() does.
QString select(std::optional<qint64> profile, const GatewayConfig& config);

} // namespace InferenceManagerCommand

} // namespace kestrov
