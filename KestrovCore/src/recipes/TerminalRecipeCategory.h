#pragma once

#include "wire/WireEnum.h"

namespace kestrov {

// The topics of the terminal's recipe rail, in rail order; title() gives the heading.
enum class TerminalRecipeCategory { gpu, inference, processes, logs, network };

template <>
struct EnumTable<TerminalRecipeCategory> {
    static constexpr std::array<EnumCase<TerminalRecipeCategory>, 5> cases{{
        {TerminalRecipeCategory::gpu, "gpu", "GPU"},
        {TerminalRecipeCategory::inference, "inference", "Inference"},
        {TerminalRecipeCategory::processes, "processes", "Processes"},
        {TerminalRecipeCategory::logs, "logs", "Logs"},
        {TerminalRecipeCategory::network, "network", "Network"},
    }};
};

} // namespace kestrov
