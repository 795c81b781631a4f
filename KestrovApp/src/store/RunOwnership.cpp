#include "store/RunOwnership.h"

#include "text/TextRules.h"

namespace kestrov::RunOwnership {

bool isPerUser(const TrainingRun& run)
{
    return run.owner.has_value();
}

bool isOwnedBy(const TrainingRun& run, QStringView account)
{
    const QStringView name = TextRules::trimmed(account);
    return run.owner && !name.isEmpty() && TextRules::trimmed(*run.owner).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace kestrov::RunOwnership
