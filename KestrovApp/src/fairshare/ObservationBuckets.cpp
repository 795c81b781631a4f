#include "fairshare/ObservationBuckets.h"

namespace kestrov {

ObservationBuckets::ObservationBuckets(std::initializer_list<ObservationBucket> buckets)
{
    for (const ObservationBucket& bucket : buckets)
        append(bucket);
}

void ObservationBuckets::append(const ObservationBucket& bucket)
{
    if (m_chunks.isEmpty() || std::as_const(m_chunks).last().size() >= chunkSize) {
        m_chunks.append(QList<ObservationBucket>());
        m_chunks.last().reserve(chunkSize);
    }
    m_chunks.last().append(bucket);
    ++m_size;
}

QList<ObservationBucket> ObservationBuckets::toList() const
{
    QList<ObservationBucket> all;
    all.reserve(m_size);
    forEach([&](const ObservationBucket& bucket) { all.append(bucket); });
    return all;
}

} // namespace kestrov
