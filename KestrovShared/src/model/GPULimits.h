#pragma once

namespace kestrov {

// The readings from which a GPU counts as hot or its memory as full. The threshold alerts and the
// health of a training run read them here, so an alert and a run's health never disagree.
namespace GPULimits {

// Degrees Celsius, as nvidia-smi reports the temperature.
inline constexpr double hotCelsius = 84.0;
// The share of the GPU's memory in use, 0 to 1.
inline constexpr double fullMemoryShare = 0.92;

} // namespace GPULimits

} // namespace kestrov
