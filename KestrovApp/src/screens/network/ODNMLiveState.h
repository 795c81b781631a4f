#pragma once

#include "design/components/ODLogTail.h"
#include "model/NetworkSummary.h"
#include "screens/network/ODNMFirstAppearance.h"
#include "screens/network/ODNMHostsKey.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace kestrov {

// One SSH meteor: a sign-in source whose attempt count grew, drawn across the map for a few seconds.
struct ODNMMeteor {
    QUuid id;
    QString sshID; // the SSHAuthEvent's id
    QDateTime startedAt;
    QColor color; // its ticker line's tint
    bool operator==(const ODNMMeteor&) const = default;
};

// The interfaces by name; the first of a repeated name wins.
QHash<QString, NetworkInterfaceStat> odnmInterfaceIndex(const QList<NetworkInterfaceStat>& interfaces);

// Appends the value, then drops the oldest until at most `cap` remain.
void odnmAppendCapped(QList<double>& series, double value, qsizetype cap);

// The network map's live figures, which need two consecutive summaries of one server: byte rates with a short
// history, per-interface rates, the ticker of opened and closed sockets and grown sign-in counts, when each socket
// was first seen, and the meteors.
struct ODNMLiveState {
    static constexpr qsizetype rateHistory = 30;
    static constexpr qsizetype tickerCapacity = 40;
    static constexpr qsizetype meteorCapacity = 6;
    static constexpr qint64 meteorLifeMs = 3000;

    std::optional<NetworkSummary> lastObservedSummary;
    QList<double> rxRateSeries; // bytes per second, oldest first
    QList<double> txRateSeries;
    double currentRxRate = 0;
    double currentTxRate = 0;
    QHash<QString, double> interfaceRxRates; // by interface name
    QHash<QString, double> interfaceTxRates;
    QList<ODLogLine> tickerLines; // newest first
    ODNMFirstAppearance firstAppearance;
    QList<ODNMMeteor> meteors; // oldest first

    // Feeds the summary once per server name and summary time, so a redraw never feeds it twice and a switch of
    // server resets the figures at once. Returns whether it fed the summary.
    bool observe(const NetworkSummary& summary, const QDateTime& now);

    // Takes the next summary: the first one and one of another server start afresh; one 0.2 s or less after the
    // last observed one changes nothing; a later one adds rates, ticker lines and meteors.
    void updateLiveSeries(const NetworkSummary& summary, const QDateTime& now);

    bool operator==(const ODNMLiveState&) const = default;

private:
    std::optional<ODNMHostsKey> m_fedKey;
};

} // namespace kestrov
