#include "model/GPUProcessStat.h"

namespace kestrov {

QString GPUProcessStat::id() const
{
    return QString::number(pid) + u'-' + gpuBusID.value_or(QStringLiteral("gpu"));
}

} // namespace kestrov
