#pragma once

#include <QtGlobal>

namespace kestrov {

// The bounds the submit form offers; the command builders clamp to the same bounds on their own.
namespace SlurmLimits {

inline constexpr qint64 maxGPUs = 4;
inline constexpr qint64 maxTimeHours = 168;
inline constexpr qint64 defaultGPUs = 1;
inline constexpr qint64 defaultTimeHours = 4;

} // namespace SlurmLimits

} // namespace kestrov
