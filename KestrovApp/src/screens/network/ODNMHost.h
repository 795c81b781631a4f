#pragma once

#include "model/NetworkConnectionStat.h"
#include "model/SSHAuthEvent.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One remote host of the shown network summary: its sockets and SSH sign-in sources, grouped by the remote
// address without its port, with a threat score.
struct ODNMHost {
    QString id; // "host-" + ip; unique within one host list
    QString ip; // the grouping key, odnmShortIP of the remote address
    QList<NetworkConnectionStat> connections; // in the summary's order
    QList<SSHAuthEvent> sshEvents; // in the summary's order
    double score = 0; // the larger of the socket and the sign-in parts; an agent's score may exceed 1
    qint64 attempts = 0; // the sources' attempt counts summed, at most the largest 64-bit count

    // Sign-in sources, or a socket whose direction is exactly "in".
    bool isInbound() const;
    // The source of the highest threat score, then the most attempts, then the earliest.
    std::optional<SSHAuthEvent> dominantSSH() const;
    // By the dominant source's type when there is one, else by the score's level.
    QColor color() const;
    // The first present value among the sockets, else among the sources.
    std::optional<QString> countryCode() const;
    std::optional<QString> countryName() const;
    std::optional<QString> asnLabel() const;
    // The earliest first-seen time of the sources; sockets have none.
    std::optional<QDateTime> firstSeen() const;

    bool operator==(const ODNMHost&) const = default;
};

// The address without its port: the inside of a leading bracket pair; the part before a single colon; else the
// whole text, so an IPv6 address without brackets stays whole ("203.0.113.7:51234" → "203.0.113.7",
// "[2001:db8::1]:22" → "2001:db8::1", ":22" → "22").
QString odnmShortIP(const QString& address);

// The hosts of a summary's sockets and sign-in sources, sorted by id. Every socket is scored with the sign-in
// evidence of all the sources, not only its own host's.
QList<ODNMHost> odnmBuildHosts(const QList<NetworkConnectionStat>& connections, const QList<SSHAuthEvent>& sshEvents);

// The hosts whose score is at least the threshold.
qsizetype odnmThreatHostCount(const QList<ODNMHost>& hosts, double threshold);

} // namespace kestrov
