#pragma once

#include "design/components/ODConfigGrid.h"
#include "model/NetworkSummary.h"
#include "screens/network/ODNMHost.h"
#include "screens/network/ODNMRiskItem.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// Which view the inspector shows for its selection.
enum class ODNMInspectorDetail { summary, connection, host, ssh };

// The texts and colours of the inspector's views, made once per summary or selection.
namespace NetworkDetailFigures {

// The first host of that id; none without an id or when no host has it (the selection itself stays).
std::optional<ODNMHost> selectedHost(const QList<ODNMHost>& hosts, const std::optional<QString>& selectedID);

// The summary without a host; a host of one socket alone its socket's view, of one sign-in source alone that
// source's view; any other host the host view.
ODNMInspectorDetail detail(const std::optional<ODNMHost>& host);

// The share of the gauge ring a score fills: between 0.004 and 1 (0.004 for no number).
double gaugeFraction(double score);
// The score itself with two decimals, unclamped.
QString gaugeText(double score);

struct InsightChip {
    QString text; // the title, after "⚠ " for a warning or a critical insight
    QColor textColor;
    QColor tint;
    bool operator==(const InsightChip&) const = default;
};
InsightChip insightChip(const NetworkInsight& insight);

struct Summary {
    QString heading; // "<SOURCE> · LIVE SUMMARY"
    QString text; // the summary's own prose, whole
    QList<InsightChip> chips; // the first four insights
    QList<ODNMRiskItem> risks; // empty: "No scored connections yet."
    bool operator==(const Summary&) const = default;
};
Summary summary(const NetworkSummary& summary, const QList<ODNMHost>& hosts);

struct Header {
    QString ip;
    QString flag;
    QString country;
    QString asn;
    QString badge;
    QColor color;
    bool operator==(const Header&) const = default;
};

struct Gauge {
    double score = 0;
    QColor color;
    QString headline;
    bool operator==(const Gauge&) const = default;
};

struct PacketCard {
    QString range;
    QString reasoning;
    bool operator==(const PacketCard&) const = default;
};

struct Evidence {
    QString id; // the sign-in source's or the socket's own id
    QColor tint;
    QString lead;
    QString detail;
    QString trail;
    bool operator==(const Evidence&) const = default;
};

struct Host {
    Header header;
    Gauge gauge;
    QList<ODConfigRow> facts;
    QList<Evidence> evidence; // sign-in sources by attempts, then the sockets in their order
    std::optional<PacketCard> card; // none for a host without sockets and sources
    bool operator==(const Host&) const = default;
};
Host host(const ODNMHost& host, const NetworkSummary& summary, const QDateTime& now);

struct Connection {
    Header header;
    Gauge gauge;
    QList<ODConfigRow> facts;
    PacketCard card;
    bool operator==(const Connection&) const = default;
};
Connection connection(const NetworkConnectionStat& connection, const NetworkSummary& summary);

struct SSH {
    Header header;
    Gauge gauge;
    QList<ODConfigRow> facts;
    QString username; // "root ×37"
    PacketCard card;
    QString rawLine;
    bool operator==(const SSH&) const = default;
};
SSH ssh(const SSHAuthEvent& event, const QDateTime& now);

} // namespace NetworkDetailFigures

} // namespace kestrov
