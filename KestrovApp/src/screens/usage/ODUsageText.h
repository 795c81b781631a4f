#pragma once

#include <QString>

#include <optional>

namespace kestrov {

namespace ODUsageText {

// A `last` line without the user name in front and the terminal after it, inner runs of spaces made single
// ("mara  pts/0  10.0.0.5 Sun Mar 1 ..." gives "10.0.0.5 Sun Mar 1 ..."). A line that starts with another word,
// or holds nothing past the name, comes back only trimmed; an absent or blank line gives none.
std::optional<QString> condensedLastLogin(const std::optional<QString>& text, const QString& username);

} // namespace ODUsageText

} // namespace kestrov
