#include "labstatus/MenuBarTitle.h"

#include "labstatus/GPUSummary.h"
#include "models/ModelChip.h"
#include "text/NumberText.h"

#include <cmath>

namespace kestrov::MenuBarTitle {

namespace {

std::optional<QString> utilization(const QuarnStatus& status)
{
    const auto summary = GPUSummary::of(status.gpus);
    if (!summary)
        return std::nullopt;
    return QString::number(summary->avgUtilPct) + u'%';
}

} // namespace

std::optional<QString> make(const std::optional<QuarnStatus>& snapshot, const QDateTime& now)
{
    if (!snapshot || snapshot->isStale(now))
        return std::nullopt;
    if (!snapshot->vllm.running)
        return utilization(*snapshot);

    // The server's own name stands whole when no model is named; only model names are shortened.
    const QString label = snapshot->vllm.model ? ModelChip::label(*snapshot->vllm.model) : QStringLiteral("vLLM");
    const auto& recent = snapshot->inferenceRecent;
    if (recent && recent->isWorking())
        return label + QStringLiteral(" ▸ ") + wholeNumberText(std::round(recent->tokensPerSec))
            + QStringLiteral(" tok/s");
    const auto busy = utilization(*snapshot);
    return busy ? label + u' ' + *busy : label;
}

} // namespace kestrov::MenuBarTitle
