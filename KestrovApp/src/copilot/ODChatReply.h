#pragma once

#include <QString>

#include <optional>

namespace kestrov {

// A successful answer of the `claude` tool: the text already trimmed and possibly cut, with the cost
// and duration the tool reported when it reported them.
struct ODChatReply {
    QString text{};
    std::optional<double> costUSD{};
    std::optional<qint64> durationMS{};

    bool operator==(const ODChatReply&) const = default;
};

} // namespace kestrov
