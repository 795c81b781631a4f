#include "triage/analyzer/AnalyzerError.h"

namespace kestrov {

QString description(AnalyzerError error)
{
    switch (error) {
    case AnalyzerError::notAPublicIP:
        return QStringLiteral("Refusing to probe a private/link-local IP.");
    }
    return {};
}

QString description(const AnalysisFailure& failure)
{
    return std::visit([](const auto& e) { return description(e); }, failure);
}

} // namespace kestrov
