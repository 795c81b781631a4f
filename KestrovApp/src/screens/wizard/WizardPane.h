#pragma once

#include <QHashFunctions>

namespace kestrov {

// The step view that fills the wizard's content pane: the four core steps, and the theme pick, staged launch and
// tour that follow the done step.
enum class WizardPane { welcome, connect, verify, done, theme, launch, tour };

inline size_t qHash(WizardPane pane, size_t seed = 0)
{
    return ::qHash(static_cast<int>(pane), seed);
}

// How one step of the rail is drawn against the wizard's current step.
enum class WizardRailState { done, current, upcoming };

} // namespace kestrov
