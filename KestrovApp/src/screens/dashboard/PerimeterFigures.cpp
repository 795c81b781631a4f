#include "screens/dashboard/PerimeterFigures.h"

#include "stage/ODStageContext.h"
#include "threat/ODNMThreat.h"

#include <algorithm>

namespace kestrov::PerimeterFigures {

namespace {

QString counted(qint64 count, const QString& noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

qsizetype netThreats(const QList<NetworkConnectionStat>& connections, const QList<SSHAuthEvent>& sshEvents)
{
    const ODSSHEvidenceTable evidence = ODNMThreat::evidence(sshEvents);
    return std::ranges::count_if(connections, [&](const NetworkConnectionStat& connection) {
        return ODNMThreat::score(connection, evidence) >= threatFrom;
    });
}

qint64 netSSHFails(const QList<SSHAuthEvent>& sshEvents)
{
    qint64 fails = 0;
    for (const SSHAuthEvent& event : sshEvents) {
        if (event.type == u"failed" || event.type == u"invalid_user")
            fails += event.attemptCount;
    }
    return fails;
}

QString insightSentence(const AppSnapshot& snapshot, qsizetype threats, qint64 sshFails, bool ownView)
{
    for (const NetworkSummary& summary : snapshot.networkSummaries) {
        if (!summary.insights.isEmpty())
            return summary.insights.first().detail;
    }
    if (threats >= 1) {
        return counted(threats, QStringLiteral("threat-scored connection")) + QStringLiteral(" across ")
            + counted(snapshot.networkSummaries.size(), QStringLiteral("server")) + u'.';
    }
    if (sshFails >= 1)
        return counted(sshFails, QStringLiteral("failed or invalid-user SSH attempt"))
            + QStringLiteral(" recorded this window.");
    if (ownView)
        return ODStageContext::ownViewNote();
    return QStringLiteral("No active threats or SSH pressure detected this window.");
}

Figures figures(const AppSnapshot& snapshot, bool ownView)
{
    QList<NetworkConnectionStat> connections;
    QList<SSHAuthEvent> sshEvents;
    QList<SSHAuthEvent> attempts;
    for (const NetworkSummary& summary : snapshot.networkSummaries) {
        connections.append(summary.connections);
        sshEvents.append(summary.sshEvents);
        attempts.append(summary.signInActivity());
    }
    Figures shown{connections.size(), netThreats(connections, sshEvents), netSSHFails(attempts), {}};
    shown.sentence = insightSentence(snapshot, shown.threats, shown.sshFails, ownView);
    return shown;
}

} // namespace kestrov::PerimeterFigures
