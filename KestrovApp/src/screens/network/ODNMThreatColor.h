#pragma once

#include "design/tokens/ODColor.h"
#include "threat/ODNMThreat.h"

#include <QColor>
#include <QString>

namespace kestrov {

// The colours of the network map's threat levels and sign-in types, shared by its hosts, ticker and inspector.
namespace ODNMThreatColor {

// The low level's own colour, which the design tokens do not hold.
inline constexpr QColor paleAmber = rgbF(((ODNMThreat::paleAmberRGB >> 16) & 0xFF) / 255.0,
                                         ((ODNMThreat::paleAmberRGB >> 8) & 0xFF) / 255.0,
                                         (ODNMThreat::paleAmberRGB & 0xFF) / 255.0);

// Red from 0.6, amber from 0.3, pale amber above 0, teal otherwise (a score that is no number included).
QColor forScore(double score);

// Green for "success", amber for "failed", red for any other sign-in type.
QColor forSSHType(const QString& type);

} // namespace ODNMThreatColor

} // namespace kestrov
