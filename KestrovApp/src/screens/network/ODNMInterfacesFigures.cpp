#include "screens/network/ODNMInterfacesFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/network/ODNMTopBarFigures.h"
#include "screens/network/SaturatingSum.h"

#include <algorithm>

namespace kestrov {

double ODNMInterfacesFigures::rate(const NetworkInterfaceStat& interface,
                                   const QHash<QString, double>& rxRates,
                                   const QHash<QString, double>& txRates)
{
    return rxRates.value(interface.name, 0) + txRates.value(interface.name, 0);
}

QList<NetworkInterfaceStat> ODNMInterfacesFigures::ordered(const QList<NetworkInterfaceStat>& interfaces,
                                                           const QHash<QString, double>& rxRates,
                                                           const QHash<QString, double>& txRates)
{
    struct Keyed {
        double rate;
        qint64 bytes;
        const NetworkInterfaceStat* interface;
    };
    QList<Keyed> keyed;
    keyed.reserve(interfaces.size());
    for (const NetworkInterfaceStat& interface : interfaces)
        keyed.append(
            {rate(interface, rxRates, txRates), saturatingSum(interface.rxBytes, interface.txBytes), &interface});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.rate != b.rate)
            return a.rate > b.rate;
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        return a.interface->name < b.interface->name;
    });
    QList<NetworkInterfaceStat> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out.append(*k.interface);
    return out;
}

double ODNMInterfacesFigures::fraction(double rate, double busiest)
{
    if (!(rate > activeAbove))
        return 0;
    return std::clamp(rate / busiest, barFloor, 1.0);
}

ODNMInterfacesFigures::Rate ODNMInterfacesFigures::rateText(double value, const QColor& tint, const QString& suffix)
{
    return {odnmRateText(value) + suffix, value > activeAbove ? tint : ODColor::textDim};
}

ODNMInterfacesFigures::Figures ODNMInterfacesFigures::make(const QList<NetworkInterfaceStat>& interfaces,
                                                           const QHash<QString, double>& rxRates,
                                                           const QHash<QString, double>& txRates,
                                                           qint64 totalRx,
                                                           qint64 totalTx,
                                                           QSizeF size)
{
    Figures figures;
    const QList<NetworkInterfaceStat> order = ordered(interfaces, rxRates, txRates);
    figures.plan = ODNMCardLayout::interfaces(size, int(std::min<qsizetype>(order.size(), 1 << 20)));
    figures.totals = QStringLiteral("Σ ") + ODFmt::bytes(totalRx) + QStringLiteral(" rx · ") + ODFmt::bytes(totalTx)
        + QStringLiteral(" tx");
    const qsizetype shown = std::min<qsizetype>(figures.plan.visibleRows, order.size());
    figures.hidden = order.size() - shown;
    figures.more = QStringLiteral("+") + QString::number(figures.hidden) + QStringLiteral(" more idle");
    for (qsizetype i = 0; i < shown; ++i)
        figures.busiest = std::max(figures.busiest, rate(order[i], rxRates, txRates));
    for (qsizetype i = 0; i < shown; ++i) {
        const NetworkInterfaceStat& interface = order[i];
        const double rx = rxRates.value(interface.name, 0);
        const double tx = txRates.value(interface.name, 0);
        const double sum = rx + tx;
        const QColor tint = i % 2 == 0 ? ODColor::teal : ODColor::purple;
        figures.rows.append({interface.name, tint, sum > activeAbove, rateText(rx, ODColor::teal),
                             rateText(tx, ODColor::purple), rateText(sum, tint, QStringLiteral(" ⇅")),
                             fraction(sum, figures.busiest)});
    }
    return figures;
}

} // namespace kestrov
