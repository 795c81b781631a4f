#pragma once

#include "wire/WireEnum.h"

#include <QString>

namespace kestrov {

// The model the `claude` tool is asked to use; its wire value is the name the tool receives.
enum class ODChatModel { sonnet, opus, haiku };

template <>
struct EnumTable<ODChatModel> {
    static constexpr std::array<EnumCase<ODChatModel>, 3> cases{{
        {ODChatModel::sonnet, "sonnet", "Sonnet"},
        {ODChatModel::opus, "opus", "Opus"},
        {ODChatModel::haiku, "haiku", "Haiku"},
    }};
};

namespace ODChatModels {

// The stored preference "copilotModel" read back: a value that is none of the wire values exactly
// (case matters) counts as sonnet, as does a missing one.
ODChatModel fromStoredValue(const QString& value);

} // namespace ODChatModels

} // namespace kestrov
