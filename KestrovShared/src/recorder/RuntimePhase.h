#pragma once

#include "recorder/StackFrame.h"
#include "wire/WireEnum.h"

#include <array>

namespace kestrov {

// What one sampled Python stack of a training process is busy with.
enum class RuntimePhase { forward, backward, optimizer, collective, dataloader, idle, unknown };

// The phase has no display title of its own; its title is its raw value.
template <>
struct EnumTable<RuntimePhase> {
    static constexpr std::array<EnumCase<RuntimePhase>, 7> cases{{
        {RuntimePhase::forward, "forward", "forward"},
        {RuntimePhase::backward, "backward", "backward"},
        {RuntimePhase::optimizer, "optimizer", "optimizer"},
        {RuntimePhase::collective, "collective", "collective"},
        {RuntimePhase::dataloader, "dataloader", "dataloader"},
        {RuntimePhase::idle, "idle", "idle"},
        {RuntimePhase::unknown, "unknown", "unknown"},
    }};
};

namespace RuntimePhases {

// Looks for fixed keywords in the stack's frames (the thread label is ignored), in any letter case.
// The first keyword of a fixed order that occurs decides, so a stack inside both an NCCL call and an
// optimizer step is `collective`. A stack with no keyword, or no frames, is `unknown`.
RuntimePhase classify(const StackFrame& stack);

} // namespace RuntimePhases

} // namespace kestrov
