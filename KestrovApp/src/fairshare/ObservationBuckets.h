#pragma once

#include <QList>

#include <initializer_list>

namespace kestrov {

// One credit of one tick. A week of ticks is hundreds of thousands of them, so each names its user by
// position in the document's `bucketUsers` and keeps its time as the file does: seconds since
// 2001-01-01 UTC, with their fraction.
struct ObservationBucket {
    qsizetype user = 0;
    double gpuHoursAccrued = 0; // above 0
    double timestamp = 0;

    bool operator==(const ObservationBucket&) const = default;
};

// The ledger's credits in order, kept in chunks so that the copy handed to the file writer at every
// ingest shares them: adding a credit or dropping old ones afterwards copies at most the chunks it
// changes, never the week.
class ObservationBuckets {
public:
    static constexpr qsizetype chunkSize = 4096;

    ObservationBuckets() = default;
    ObservationBuckets(std::initializer_list<ObservationBucket> buckets);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    void append(const ObservationBucket& bucket);

    // Drops the buckets `drop` holds true for, keeping the order of the rest.
    template <class Predicate>
    void removeIf(Predicate drop);

    // Calls `visit` with every bucket in order.
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (const QList<ObservationBucket>& chunk : m_chunks) {
            for (const ObservationBucket& bucket : chunk)
                visit(bucket);
        }
    }

    QList<ObservationBucket> toList() const;

    // Same buckets in the same order, however they are chunked.
    bool operator==(const ObservationBuckets& other) const
    {
        return m_size == other.m_size && toList() == other.toList();
    }

private:
    QList<QList<ObservationBucket>> m_chunks;
    qsizetype m_size = 0;
};

template <class Predicate>
void ObservationBuckets::removeIf(Predicate drop)
{
    for (qsizetype i = 0; i < m_chunks.size(); ++i) {
        // Looked at read-only first, so a shared chunk that loses nothing stays shared.
        const QList<ObservationBucket>& chunk = std::as_const(m_chunks)[i];
        if (std::ranges::none_of(chunk, drop))
            continue;
        m_size -= m_chunks[i].removeIf(drop);
    }
    m_chunks.removeIf([](const QList<ObservationBucket>& chunk) { return chunk.isEmpty(); });
}

} // namespace kestrov
