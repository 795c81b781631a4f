#include "labstatus/GPUHistory.h"

#include <algorithm>

namespace kestrov {

GPUHistory::GPUHistory(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(capacity, 1))
{
}

void GPUHistory::append(const QList<QuarnStatus::GPU>& gpus)
{
    for (const QuarnStatus::GPU& gpu : gpus) {
        QList<double>& series = m_series[gpu.idx];
        series.append(std::clamp(gpu.memPctUsed() / 100.0, 0.0, 1.0));
        if (series.size() > m_capacity)
            series.remove(0, series.size() - m_capacity);
    }
}

QList<double> GPUHistory::samples(qint64 gpuIndex) const
{
    return m_series.value(gpuIndex);
}

} // namespace kestrov
