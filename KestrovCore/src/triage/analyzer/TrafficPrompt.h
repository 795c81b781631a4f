#pragma once

#include "triage/analyzer/IncomingTrafficEvidence.h"

#include <QString>

namespace kestrov {

// The two prompts of one traffic triage.
namespace TrafficPrompt {

// The fixed instructions: a VERDICT section of bullets and an ACTIONS section of numbered commands.
QString systemPrompt();

// The evidence as eight labelled lines, values from column 15, "—" for a missing value. Values that
// come from outside (names, headers, titles, operators) lose their control characters and line
// separators first, so that they cannot add lines of their own to the prompt.
QString buildPrompt(const IncomingTrafficEvidence& evidence);

} // namespace TrafficPrompt

} // namespace kestrov
