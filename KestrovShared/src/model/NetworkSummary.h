#pragma once

#include "json/JsonFields.h"
#include "model/CopyWith.h"
#include "model/NetworkConnectionStat.h"
#include "model/NetworkInsight.h"
#include "model/NetworkInterfaceStat.h"
#include "model/PacketThreatAnalysis.h"
#include "model/RetentionStats.h"
#include "model/SSHAuthEvent.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One server's network picture at one moment, with its SSH sign-in data. The five lists are read
// tolerantly; a present `retention` that does not read fails the whole summary.
struct NetworkSummary {
    QString serverName{};
    QDateTime generatedAt{};
    qint64 totalRxBytes = 0;
    qint64 totalTxBytes = 0;
    QList<NetworkInterfaceStat> interfaces{};
    QList<NetworkConnectionStat> connections{};
    QList<NetworkInsight> insights{};
    QString aiSummary{};
    QString summarySource{}; // the collector's own rules write "ssh-network-rules"
    QList<PacketThreatAnalysis> packetAnalyses{};
    QList<SSHAuthEvent> sshEvents{};
    std::optional<QString> serverPublicIP{};
    QString rawAuthLog{};
    QString sshLogStatus{}; // "ok", "empty", "denied" or "unknown"
    std::optional<RetentionStats> retention{};
    // Where the sign-in sources are withheld (a view for one user): every source of the server with only its
    // kind, attempt count and the times it was seen, so that the attempts per minute and kind stay while who
    // tried and from where do not. Absent in a summary as collected; never written to or read from JSON.
    std::optional<QList<SSHAuthEvent>> anonymousSignIns{};

    QString id() const { return serverName; }

    // The server's sign-in attempts to count by kind and time: the anonymous ones where the sources are
    // withheld, else the sources themselves.
    const QList<SSHAuthEvent>& signInActivity() const { return anonymousSignIns ? *anonymousSignIns : sshEvents; }

    [[nodiscard]] NetworkSummary withServerName(const QString& name) const
    {
        return copyWith(*this, &NetworkSummary::serverName, name);
    }

    // A copy carrying the sign-in data read separately: the events, public address (an absent one
    // clears it), raw log and status replace the summary's; `retention` replaces it only when given.
    [[nodiscard]] NetworkSummary withSSHEvents(const QList<SSHAuthEvent>& events,
                                               const std::optional<QString>& serverPublicIP,
                                               const QString& rawLog,
                                               const QString& status,
                                               const std::optional<RetentionStats>& retention) const;

    bool operator==(const NetworkSummary&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("serverName", s.serverName);
        f.required("generatedAt", s.generatedAt);
        f.required("totalRxBytes", s.totalRxBytes);
        f.required("totalTxBytes", s.totalTxBytes);
        f.tolerantList("interfaces", s.interfaces);
        f.tolerantList("connections", s.connections);
        f.tolerantList("insights", s.insights);
        f.required("aiSummary", s.aiSummary);
        f.required("summarySource", s.summarySource);
        f.tolerantList("packetAnalyses", s.packetAnalyses);
        f.tolerantList("sshEvents", s.sshEvents);
        f.optional("serverPublicIP", s.serverPublicIP);
        f.defaulted("rawAuthLog", s.rawAuthLog, QString());
        f.defaulted("sshLogStatus", s.sshLogStatus, QStringLiteral("unknown"));
        f.optional("retention", s.retention);
    }
    KESTROV_JSON_RECORD(NetworkSummary)
};

} // namespace kestrov
