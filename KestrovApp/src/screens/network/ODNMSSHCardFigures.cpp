#include "screens/network/ODNMSSHCardFigures.h"

#include "design/tokens/ODColor.h"
#include "screens/network/SaturatingSum.h"

#include <algorithm>

namespace kestrov {

namespace {

qreal segmentHeight(qint64 count, qreal plotHeight)
{
    if (count < 1)
        return 0;
    const qreal height = plotHeight > 0 ? plotHeight : 0;
    // 14 attempts already reach the cap, so a count beyond that never needs its product.
    const qreal natural = count > 14 ? ODNMSSHCardFigures::segmentCap : ODNMSSHCardFigures::perAttempt * count;
    return std::min({natural, ODNMSSHCardFigures::segmentCap, height});
}

} // namespace

ODNMSSHCardFigures::Totals ODNMSSHCardFigures::totals(const QList<ODNMSSHBin>& bins)
{
    Totals sum;
    for (const ODNMSSHBin& bin : bins) {
        sum.failed = saturatingSum(sum.failed, bin.failed);
        sum.invalid = saturatingSum(sum.invalid, bin.invalid);
        sum.success = saturatingSum(sum.success, bin.success);
    }
    return sum;
}

QList<ODNMSSHCardFigures::LegendItem> ODNMSSHCardFigures::legend(const Totals& totals)
{
    return {{QStringLiteral("■ failed ") + QString::number(totals.failed), ODColor::amber},
            {QStringLiteral("■ invalid ") + QString::number(totals.invalid), ODColor::red},
            {QStringLiteral("■ accepted ") + QString::number(totals.success), ODColor::green}};
}

ODNMSSHCardFigures::BarHeights ODNMSSHCardFigures::barHeights(const ODNMSSHBin& bin, qreal plotHeight)
{
    return {segmentHeight(bin.failed, plotHeight), segmentHeight(bin.invalid, plotHeight),
            segmentHeight(bin.success, plotHeight)};
}

QList<ODNMSSHCardFigures::BarHeights> ODNMSSHCardFigures::barHeights(const QList<ODNMSSHBin>& bins, qreal plotHeight)
{
    QList<BarHeights> bars;
    bars.reserve(bins.size());
    for (const ODNMSSHBin& bin : bins)
        bars.append(barHeights(bin, plotHeight));
    return bars;
}

QList<ODNMSSHCardFigures::BarHeights>
ODNMSSHCardFigures::between(const QList<BarHeights>& from, const QList<BarHeights>& to, qreal progress)
{
    const auto mix = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    QList<BarHeights> bars;
    bars.reserve(to.size());
    for (qsizetype i = 0; i < to.size(); ++i) {
        const BarHeights a = from.value(i);
        const BarHeights& b = to[i];
        bars.append({mix(a.failed, b.failed), mix(a.invalid, b.invalid), mix(a.success, b.success)});
    }
    return bars;
}

QList<ODNMSSHCardFigures::Segment> ODNMSSHCardFigures::segments(const QList<BarHeights>& bars, QSizeF size)
{
    QList<Segment> out;
    const qsizetype count = bars.size();
    if (count == 0 || !(size.width() > 0))
        return out;
    const qreal width = std::max((size.width() - barGap * (count - 1)) / count, qreal(0));
    if (!(width > 0))
        return out;
    for (qsizetype i = 0; i < count; ++i) {
        const qreal x = (width + barGap) * i;
        qreal bottom = size.height();
        const std::pair<qreal, std::pair<QColor, qreal>> kinds[] = {
            {bars[i].failed, {ODColor::amber, 0.85}},
            {bars[i].invalid, {ODColor::red, 0.9}},
            {bars[i].success, {ODColor::green, 0.9}},
        };
        for (const auto& [height, look] : kinds) {
            if (!(height > 0))
                continue;
            out.append({int(i), QRectF(x, bottom - height, width, height), look.first, look.second});
            bottom -= height + segmentGap;
        }
    }
    return out;
}

QList<qint64> ODNMSSHCardFigures::minuteTotals(const QList<ODNMSSHBin>& bins)
{
    QList<qint64> sums;
    sums.reserve(bins.size());
    for (const ODNMSSHBin& bin : bins)
        sums.append(saturatingSum(saturatingSum(bin.failed, bin.invalid), bin.success));
    return sums;
}

} // namespace kestrov
