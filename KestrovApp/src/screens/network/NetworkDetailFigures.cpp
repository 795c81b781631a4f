#include "screens/network/NetworkDetailFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/network/ODNMReasoning.h"
#include "screens/network/ODNMThreatColor.h"
#include "screens/network/ODNMThreatLevel.h"
#include "threat/ODNMThreat.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace kestrov {

namespace {

constexpr qsizetype insightChips = 4;

QString unknownCountry(const std::optional<QString>& name, const std::optional<QString>& code)
{
    return name.value_or(code.value_or(QStringLiteral("unknown")));
}

QString unknownNetwork(const std::optional<QString>& asn)
{
    return asn.value_or(QStringLiteral("unknown network"));
}

// Spaces and tabs off both ends, and nothing else.
QString trimmedBlanks(const QString& text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString geo(const QString& name, const std::optional<QString>& code)
{
    return trimmedBlanks(name + u' ' + code.value_or(QString()));
}

// The network and the country name, those present, joined by " / ".
QString range(const std::optional<QString>& asn, const std::optional<QString>& countryName)
{
    QStringList parts;
    if (asn)
        parts << *asn;
    if (countryName)
        parts << *countryName;
    return parts.join(QStringLiteral(" / "));
}

QString threatFact(double score)
{
    return ODNMThreatLevel::scoreText(score) + QStringLiteral(" / 1.00");
}

QString agoOrDash(const std::optional<QDateTime>& date, const QDateTime& now)
{
    return date ? ODFmt::ago(*date, now) : QStringLiteral("—");
}

QString typeWords(const QString& type)
{
    return QString(type).replace(u'_', u' ');
}

QString connectionHeadline(const NetworkConnectionStat& connection, double score)
{
    if (connection.processName) {
        const QString attributed = QStringLiteral("Attributed connection with a matched process owner.");
        if (ODNMThreatLevel::isHigh(score))
            return attributed + u' ' + ODNMThreatLevel::highScoreSentence(score);
        return attributed + QStringLiteral(" Behavior consistent with lab baseline.");
    }
    if (score >= 0.3)
        return QStringLiteral("Unattributed remote peer. No owning process — the kernel accepted the socket but "
                              "nothing userland claims it.");
    return QStringLiteral("No owning process matched this socket — verify with ss -tunap on the server.");
}

QString hostHeadline(qsizetype sockets, qsizetype sources, qint64 attempts)
{
    const QString n = QString::number(sockets);
    if (sources == 0)
        return QStringLiteral("One host holding ") + n + QStringLiteral(" sockets. Score is the worst of them.");
    QString text = QStringLiteral("One host, ") + QString::number(sockets + sources) + QStringLiteral(" signals. ")
        + QString::number(attempts) + QStringLiteral(" ssh attempts across ") + QString::number(sources)
        + QStringLiteral(" event kind") + (sources == 1 ? QString() : QStringLiteral("s"));
    if (sockets >= 1)
        text += QStringLiteral(", plus ") + n + QStringLiteral(" live socket")
            + (sockets == 1 ? QString() : QStringLiteral("s"));
    return text + QStringLiteral(". Score is the worst of them.");
}

} // namespace

std::optional<ODNMHost> NetworkDetailFigures::selectedHost(const QList<ODNMHost>& hosts,
                                                           const std::optional<QString>& selectedID)
{
    if (!selectedID)
        return std::nullopt;
    for (const ODNMHost& host : hosts) {
        if (host.id == *selectedID)
            return host;
    }
    return std::nullopt;
}

ODNMInspectorDetail NetworkDetailFigures::detail(const std::optional<ODNMHost>& host)
{
    if (!host)
        return ODNMInspectorDetail::summary;
    const qsizetype n = host->connections.size();
    const qsizetype m = host->sshEvents.size();
    if (m == 0)
        return n == 1 ? ODNMInspectorDetail::connection : ODNMInspectorDetail::host;
    if (m == 1 && n == 0)
        return ODNMInspectorDetail::ssh;
    return ODNMInspectorDetail::host;
}

double NetworkDetailFigures::gaugeFraction(double score)
{
    if (!(score > 0.004))
        return 0.004;
    return std::min(score, 1.0);
}

QString NetworkDetailFigures::gaugeText(double score)
{
    return ODNMThreatLevel::scoreText(score);
}

NetworkDetailFigures::InsightChip NetworkDetailFigures::insightChip(const NetworkInsight& insight)
{
    const QString warned = QStringLiteral("⚠ ") + insight.title;
    switch (insight.severity) {
    case AlertSeverity::warning:
        return {warned, ODColor::amberLight, ODColor::amber};
    case AlertSeverity::critical:
        return {warned, ODColor::red, ODColor::red};
    case AlertSeverity::info:
        break;
    }
    return {insight.title, ODColor::lightPurple, ODColor::purple};
}

NetworkDetailFigures::Summary NetworkDetailFigures::summary(const NetworkSummary& summary, const QList<ODNMHost>& hosts)
{
    Summary figures;
    figures.heading = summary.summarySource.toUpper() + QStringLiteral(" · LIVE SUMMARY");
    figures.text = summary.aiSummary;
    for (const NetworkInsight& insight : summary.insights.first(std::min(insightChips, summary.insights.size())))
        figures.chips.append(insightChip(insight));
    figures.risks = odnmRiskItems(hosts);
    return figures;
}

NetworkDetailFigures::Host
NetworkDetailFigures::host(const ODNMHost& host, const NetworkSummary& summary, const QDateTime& now)
{
    const qsizetype n = host.connections.size();
    const qsizetype m = host.sshEvents.size();
    Host figures;
    figures.header = {host.ip,
                      odnmFlagEmoji(host.countryCode()),
                      unknownCountry(host.countryName(), host.countryCode()),
                      unknownNetwork(host.asnLabel()),
                      ODNMThreatLevel::word(host.score).toUpper() + QStringLiteral(" · ") + QString::number(n + m)
                          + QStringLiteral(" SIGNALS"),
                      host.color()};
    figures.gauge = {host.score, host.color(), hostHeadline(n, m, host.attempts)};
    const QString dash = QStringLiteral("—");
    figures.facts = {
        {QStringLiteral("Sockets"), QString::number(n)},
        {QStringLiteral("SSH Events"), m == 0 ? dash : QString::number(m)},
        {QStringLiteral("SSH Attempts"), m == 0 ? dash : QStringLiteral("×") + QString::number(host.attempts)},
        {QStringLiteral("Direction"), host.isInbound() ? QStringLiteral("inbound ▼") : QStringLiteral("outbound ▲")},
        {QStringLiteral("ASN"), host.asnLabel().value_or(dash)},
        {QStringLiteral("Geo"), geo(host.countryName().value_or(QStringLiteral("unknown")), host.countryCode())},
        {QStringLiteral("First Seen"), agoOrDash(host.firstSeen(), now)},
        {QStringLiteral("Threat"), threatFact(host.score)},
    };

    QList<SSHAuthEvent> sources = host.sshEvents;
    std::stable_sort(sources.begin(), sources.end(),
                     [](const SSHAuthEvent& a, const SSHAuthEvent& b) { return a.attemptCount > b.attemptCount; });
    for (const SSHAuthEvent& event : sources)
        figures.evidence.append(
            {event.id, ODNMThreatColor::forSSHType(event.type), QStringLiteral("ssh ") + typeWords(event.type),
             QStringLiteral("user ") + event.user + QStringLiteral(" · port ") + QString::number(event.port),
             QStringLiteral("×") + QString::number(event.attemptCount)});
    const ODSSHEvidenceTable evidence = ODNMThreat::evidence(summary.sshEvents);
    const NetworkConnectionStat* worst = nullptr;
    double worstScore = 0;
    for (const NetworkConnectionStat& socket : host.connections) {
        const double score = ODNMThreat::score(socket, evidence);
        QString detail = socket.localAddress + QStringLiteral(" ↔ ") + socket.remoteAddress;
        if (socket.processName)
            detail += QStringLiteral(" · ") + *socket.processName;
        figures.evidence.append({socket.id(), ODNMThreatColor::forScore(score),
                                 socket.protocolName + u' ' + socket.state.toLower(), detail,
                                 ODNMThreatLevel::scoreText(score)});
        if (!worst || score > worstScore) {
            worst = &socket;
            worstScore = score;
        }
    }

    if (worst) {
        const auto index = odnmAnalysisIndex(summary);
        const auto found = index.constFind(odnmAnalysisKey(*worst));
        if (found != index.cend())
            figures.card = PacketCard{found->ipRangeInfo, found->reasoning};
        else
            figures.card = PacketCard{range(host.asnLabel(), host.countryName()), odnmSynthesizedReasoning(*worst)};
    } else if (m >= 1) {
        const SSHAuthEvent* worstSource = &host.sshEvents.first();
        for (const SSHAuthEvent& event : host.sshEvents) {
            if (event.threatScore > worstSource->threatScore)
                worstSource = &event;
        }
        figures.card = PacketCard{range(host.asnLabel(), host.countryName()), odnmSSHReasoning(*worstSource)};
    }
    return figures;
}

NetworkDetailFigures::Connection NetworkDetailFigures::connection(const NetworkConnectionStat& connection,
                                                                  const NetworkSummary& summary)
{
    const double score = ODNMThreat::score(connection, ODNMThreat::evidence(summary.sshEvents));
    const QColor color = ODNMThreatColor::forScore(score);
    std::optional<QString> direction;
    if (connection.direction)
        direction = *connection.direction == u"in" ? QStringLiteral("INBOUND") : QStringLiteral("OUTBOUND");

    Connection figures;
    QString badge = ODNMThreatLevel::word(score).toUpper();
    if (direction)
        badge += QStringLiteral(" · ") + *direction;
    figures.header = {odnmShortIP(connection.remoteAddress),
                      odnmFlagEmoji(connection.countryCode),
                      unknownCountry(connection.countryName, connection.countryCode),
                      unknownNetwork(connection.asnLabel),
                      badge,
                      color};
    figures.gauge = {score, color, connectionHeadline(connection, score)};

    QString directionFact = QStringLiteral("—");
    if (direction)
        directionFact = *direction == u"INBOUND" ? QStringLiteral("inbound ▼") : QStringLiteral("outbound ▲");
    QString process = QStringLiteral("— none —");
    if (connection.processName) {
        process = *connection.processName;
        if (connection.pid)
            process += u'[' + QString::number(*connection.pid) + u']';
    }
    figures.facts = {
        {QStringLiteral("Proto / State"), connection.protocolName + QStringLiteral(" · ") + connection.state},
        {QStringLiteral("Direction"), directionFact},
        {QStringLiteral("Local Socket"), connection.localAddress},
        {QStringLiteral("Remote"), connection.remoteAddress},
        {QStringLiteral("Process"), process},
        {QStringLiteral("User"), connection.username.value_or(QStringLiteral("— unmatched —"))},
    };
    if (connection.countryName || connection.countryCode)
        figures.facts.append(
            {QStringLiteral("Geo"), geo(connection.countryName.value_or(QString()), connection.countryCode)});

    const auto index = odnmAnalysisIndex(summary);
    const auto found = index.constFind(odnmAnalysisKey(connection));
    if (found != index.cend())
        figures.card = {found->ipRangeInfo, found->reasoning};
    else
        figures.card = {range(connection.asnLabel, connection.countryName), odnmSynthesizedReasoning(connection)};
    return figures;
}

NetworkDetailFigures::SSH NetworkDetailFigures::ssh(const SSHAuthEvent& event, const QDateTime& now)
{
    const QColor color = ODNMThreatColor::forSSHType(event.type);
    const QString attempts = QString::number(event.attemptCount);
    SSH figures;
    figures.header = {event.remoteIP,
                      odnmFlagEmoji(event.countryCode),
                      unknownCountry(event.countryName, event.countryCode),
                      unknownNetwork(event.asnLabel),
                      QStringLiteral("SSH ") + typeWords(event.type).toUpper(),
                      color};
    QString headline;
    if (event.type != u"success")
        headline = QStringLiteral("Active brute-force source — ") + attempts
            + QStringLiteral(" attempts aggregated from the auth log.");
    else if (ODNMThreatLevel::isHigh(event.threatScore))
        headline = QStringLiteral("Accepted authentication. ") + ODNMThreatLevel::highScoreSentence(event.threatScore);
    else
        headline = QStringLiteral("Accepted authentication from a known source.");
    figures.gauge = {event.threatScore, color, headline};
    figures.facts = {
        {QStringLiteral("Event Type"), event.type},
        {QStringLiteral("Attempts"), QStringLiteral("×") + attempts},
        {QStringLiteral("Last Username"), event.user},
        {QStringLiteral("Port"), QString::number(event.port)},
        {QStringLiteral("ASN"), event.asnLabel.value_or(QStringLiteral("—"))},
        {QStringLiteral("Geo"), geo(event.countryName.value_or(QStringLiteral("unknown")), event.countryCode)},
        {QStringLiteral("First Seen"), agoOrDash(event.firstSeen, now)},
        {QStringLiteral("Threat"), threatFact(event.threatScore)},
    };
    figures.username = event.user + QStringLiteral(" ×") + attempts;
    figures.card = {range(event.asnLabel, event.countryName), odnmSSHReasoning(event)};
    figures.rawLine = event.rawLine;
    return figures;
}

} // namespace kestrov
