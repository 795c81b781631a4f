#pragma once

#include "copilot/ODChatModel.h"
#include "stage/AppSection.h"

#include <QString>

#include <optional>

namespace kestrov {

// The copilot panel's texts and states, as pure functions of the engine's fields and the panel's inputs.
namespace ChatPanelFigures {

// "no spend yet" until the session has cost something, else "last $0.012 · 1.0s · session $0.012",
// with "—" for a last cost or duration the last answer did not report.
QString costLabel(double sessionCostUSD, std::optional<double> lastCostUSD, std::optional<qint64> lastDurationMS);

// The model as the panel names it: "sonnet", "opus" or "haiku".
QString modelLabel(ODChatModel model);

// Whether Send may send: nothing in flight and a draft that is not blank.
bool canSend(bool thinking, const QString& draft);

// "Ask about <title>…".
QString placeholder(AppSection section);

// "reading <title> · asking <model>".
QString thinkingText(AppSection section, ODChatModel model);

inline constexpr char footnote[] = "no tools · advises only · sends this page's telemetry to Anthropic";

} // namespace ChatPanelFigures

} // namespace kestrov
