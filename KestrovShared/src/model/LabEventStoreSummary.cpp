#include "model/LabEventStoreSummary.h"

namespace kestrov {

QList<QString> LabEventStoreSummary::defaultEmailTemplates()
{
    return {QStringLiteral("concise"), QStringLiteral("operations"), QStringLiteral("detailed")};
}

} // namespace kestrov
