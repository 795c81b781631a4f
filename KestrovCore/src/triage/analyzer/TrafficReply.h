#pragma once

#include "triage/analyzer/SuggestedAction.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// Reading the model's reply to a traffic triage. A reply that does not follow the requested form is
// no error: without headers every line is summary, and lines that name no command are dropped.
namespace TrafficReply {

struct Parsed {
    QString summary{}; // the verdict section's lines, joined by line feeds
    QList<SuggestedAction> actions{}; // in reply order

    bool operator==(const Parsed&) const = default;
};

// Lines (every kind of line break; empty ones dropped) trimmed of spaces and tabs. A line beginning
// "verdict" or "actions" (any case) that holds a ':' switches section and is dropped whole; lines
// before any header belong to the verdict.
Parsed parseResponse(QStringView reply);

// One action line: leading digits, then leading ". : ) - * •", spaces and tabs go. Then the command
// between the first two backticks (the rest, less one leading dash or colon, is the rationale); else
// the text before the first " — ", " – ", " - " or ": " that has text before it; else the whole rest
// as a command without rationale. None when nothing is left after the number.
std::optional<SuggestedAction> parseActionLine(QStringView line);

// Trims spaces and tabs, drops one leading "—", "–", "-" or ":", and trims again.
QString stripSeparators(QStringView text);

} // namespace TrafficReply

} // namespace kestrov
