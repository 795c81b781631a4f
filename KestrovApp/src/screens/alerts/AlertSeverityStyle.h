#pragma once

#include "model/SharedEnums.h"

#include <QColor>
#include <QString>

namespace kestrov {

// How a severity reads and shows on the alert screens: "Info" in teal, "Warning" in amber, "Critical" in red.
namespace AlertSeverityStyle {

QString word(AlertSeverity severity);
QColor color(AlertSeverity severity);

} // namespace AlertSeverityStyle

} // namespace kestrov
