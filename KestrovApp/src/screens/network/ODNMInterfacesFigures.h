#pragma once

#include "model/NetworkInterfaceStat.h"
#include "screens/network/ODNMCardLayout.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace kestrov {

// What the interfaces card draws: the interfaces busiest first, the rows that fit with their rates, tints and bar
// shares, and the count of the rest.
namespace ODNMInterfacesFigures {

// An interface counts as busy above half a byte a second.
inline constexpr double activeAbove = 0.5;
inline constexpr double barFloor = 0.03;

// Received and sent bytes a second of the interface, 0 for a name without a rate.
double rate(const NetworkInterfaceStat& interface,
            const QHash<QString, double>& rxRates,
            const QHash<QString, double>& txRates);

// By rate, then by received and sent bytes, highest first, then by name; equal ones keep their order.
QList<NetworkInterfaceStat> ordered(const QList<NetworkInterfaceStat>& interfaces,
                                    const QHash<QString, double>& rxRates,
                                    const QHash<QString, double>& txRates);

// A bar's share: 0 for an idle rate, else the rate over the busiest shown, between 0.03 and 1.
double fraction(double rate, double busiest);

struct Rate {
    QString text; // odnmRateText, with the suffix
    QColor color; // the tint while busy, else dim
    bool operator==(const Rate&) const = default;
};
Rate rateText(double value, const QColor& tint, const QString& suffix = {});

struct Row {
    QString name;
    QColor tint; // teal on even rows, purple on odd ones
    bool active = false; // a breathing dot in the tint, else a still dim one
    Rate rx; // teal
    Rate tx; // purple
    Rate sum; // the row tint, with " ⇅"
    double fraction = 0;
    bool operator==(const Row&) const = default;
};

struct Figures {
    ODNMCardLayout::InterfacesPlan plan;
    QString totals; // "Σ <rx> rx · <tx> tx"
    QList<Row> rows; // the interfaces shown, busiest first
    qsizetype hidden = 0;
    QString more; // "+N more idle"
    double busiest = 1; // the highest rate shown, at least 1
    bool operator==(const Figures&) const = default;
};

Figures make(const QList<NetworkInterfaceStat>& interfaces,
             const QHash<QString, double>& rxRates,
             const QHash<QString, double>& txRates,
             qint64 totalRx,
             qint64 totalTx,
             QSizeF size);

} // namespace ODNMInterfacesFigures

} // namespace kestrov
