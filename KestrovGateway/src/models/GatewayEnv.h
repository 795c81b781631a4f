#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The gateway's environment file (~/.config/quarn/gateway.env).
namespace GatewayEnv {

// The value of the first "GATEWAY_MASTER_KEY=<value>" line, spaces and tabs trimmed from the value;
// none when no such line has a value, or when the first one's value is blank. Lines end at LF or
// CR LF. The key is a credential: callers keep it out of logs, error texts and the screen.
std::optional<QString> masterKey(QStringView text);

} // namespace GatewayEnv

} // namespace kestrov
