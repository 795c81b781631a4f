#include "screens/network/ODNMSSHHistogram.h"

#include "screens/network/SaturatingSum.h"

#include <algorithm>

namespace kestrov {

namespace {

using BinCount = qint64 ODNMSSHBin::*;

BinCount countOf(const QString& type)
{
    if (type == u"failed")
        return &ODNMSSHBin::failed;
    if (type == u"invalid_user")
        return &ODNMSSHBin::invalid;
    if (type == u"success")
        return &ODNMSSHBin::success;
    return nullptr;
}

} // namespace

QList<ODNMSSHBin> odnmSSHHistogram(const QList<SSHAuthEvent>& events, const QDateTime& now, int buckets)
{
    QList<ODNMSSHBin> bins(std::max(buckets, 0));
    if (bins.isEmpty() || !now.isValid())
        return bins;
    constexpr qint64 minuteMs = 60'000;
    const qint64 endMs = now.toMSecsSinceEpoch();
    const qint64 startMs = endMs - qint64(buckets) * minuteMs;
    const auto binOf = [&](qint64 ms) { return std::min<qint64>((ms - startMs) / minuteMs, buckets - 1); };

    for (const SSHAuthEvent& event : events) {
        if (!event.lastSeen || !event.lastSeen->isValid() || event.lastSeen->toMSecsSinceEpoch() < startMs)
            continue;
        const qint64 lastMs = std::min(event.lastSeen->toMSecsSinceEpoch(), endMs);
        const qint64 seenFirstMs
            = event.firstSeen && event.firstSeen->isValid() ? event.firstSeen->toMSecsSinceEpoch() : lastMs;
        const qint64 firstMs = std::max(startMs, seenFirstMs);
        if (firstMs > lastMs)
            continue;
        const auto count = countOf(event.type);
        if (!count || event.attemptCount < 1)
            continue;
        const qint64 first = binOf(firstMs);
        const qint64 covered = binOf(lastMs) - first + 1;
        const qint64 each = event.attemptCount / covered;
        qint64 extra = event.attemptCount % covered;
        for (qint64 i = first; i < first + covered; ++i) {
            bins[i].*count = saturatingSum(bins[i].*count, each + (extra > 0 ? 1 : 0));
            extra = std::max<qint64>(extra - 1, 0);
        }
    }
    return bins;
}

} // namespace kestrov
