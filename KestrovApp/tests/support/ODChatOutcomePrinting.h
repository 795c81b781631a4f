#pragma once

#include "copilot/ODChatOutcome.h"

#include <ostream>
#include <variant>

namespace kestrov {

// Readable outcomes in test failure messages.
inline void PrintTo(const ODChatOutcome& outcome, std::ostream* out)
{
    std::visit(
        [out](const auto& c) {
            using Case = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Case, ODChatOutcome::Ok>) {
                *out << "ok(\"" << c.reply.text.left(80).toStdString()
                     << "\" cost=" << (c.reply.costUSD ? std::to_string(*c.reply.costUSD) : "none")
                     << " ms=" << (c.reply.durationMS ? std::to_string(*c.reply.durationMS) : "none") << ")";
            } else if constexpr (std::is_same_v<Case, ODChatOutcome::Malformed>) {
                *out << "malformed(\"" << c.raw.left(200).toStdString() << "\")";
            } else if constexpr (std::is_same_v<Case, ODChatOutcome::Failed>) {
                *out << "failed(" << c.exitCode << ", \"" << c.message.left(200).toStdString() << "\")";
            } else if constexpr (std::is_same_v<Case, ODChatOutcome::MissingBinary>) {
                *out << "missingBinary(" << c.searched.join(u',').toStdString() << ")";
            } else if constexpr (std::is_same_v<Case, ODChatOutcome::TimedOut>) {
                *out << "timedOut(" << c.seconds << ")";
            } else {
                *out << "empty";
            }
        },
        outcome.value);
}

} // namespace kestrov
