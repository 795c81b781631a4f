#pragma once

#include "triage/chat/InsightError.h"

#include <QString>

#include <variant>

namespace kestrov {

// The analyzer's own refusal: the text is not a public IPv4 address, so nothing is looked up.
enum class AnalyzerError { notAPublicIP };

// Why an analysis gave no verdict: the refusal, or the chat client's failure unchanged.
using AnalysisFailure = std::variant<AnalyzerError, InsightFailure>;

// "Refusing to probe a private/link-local IP."
QString description(AnalyzerError error);
QString description(const AnalysisFailure& failure);

} // namespace kestrov
