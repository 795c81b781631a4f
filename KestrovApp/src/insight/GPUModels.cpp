#include "insight/GPUModels.h"

#include <QSet>

namespace kestrov::GPUModels {

qsizetype distinctCount(const QList<GPUStat>& gpus)
{
    QSet<QString> names;
    for (const GPUStat& gpu : gpus)
        names.insert(gpu.name);
    return names.size();
}

QString countAndModel(const QList<GPUStat>& gpus, const std::function<QString(const QString&)>& shownName)
{
    if (gpus.isEmpty())
        return {};
    const QString count = QString::number(gpus.size());
    const qsizetype models = distinctCount(gpus);
    if (models == 1) {
        const QString& name = gpus.first().name;
        return count + QStringLiteral("× ") + (shownName ? shownName(name) : name);
    }
    if (models == gpus.size())
        return count + QStringLiteral(" GPU models");
    return count + QStringLiteral(" GPUs of ") + QString::number(models) + QStringLiteral(" models");
}

} // namespace kestrov::GPUModels
