#include "screens/network/ODNMLiveState.h"

#include "design/tokens/ODColor.h"
#include "screens/network/ODNMThreatColor.h"
#include "text/NumberText.h"
#include "threat/ODNMThreat.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <charconv>

namespace kestrov {

namespace {

// The shortest decimal text that reads back to the same seconds since 1970, so two updates a millisecond apart
// give different line ids.
QString secondsText(const QDateTime& now)
{
    char buffer[64];
    const double seconds = double(now.toMSecsSinceEpoch()) / 1000.0;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// A line's local time of day, its figures in the C locale whatever the user's locale writes.
QString lineTime(const QDateTime& date)
{
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("HH:mm:ss"));
}

QString directionWord(const std::optional<QString>& direction)
{
    if (direction == QStringLiteral("in"))
        return QStringLiteral("▼ inbound");
    if (direction == QStringLiteral("out"))
        return QStringLiteral("▲ outbound");
    return QStringLiteral("session");
}

QString openedText(const NetworkConnectionStat& connection, double score)
{
    QString text = directionWord(connection.direction) + u' ' + connection.remoteAddress + QStringLiteral(" · ")
        + connection.asnLabel.value_or(connection.countryName.value_or(QStringLiteral("unknown net")));
    if (connection.countryCode)
        text += QStringLiteral(" · ") + *connection.countryCode;
    if (score > 0)
        text += QStringLiteral(" · threat ") + fixedDecimalText(score, 2);
    return text;
}

QString signInVerb(const QString& type)
{
    if (type == u"success")
        return QStringLiteral("accepted publickey for ");
    if (type == u"invalid_user")
        return QStringLiteral("invalid user ");
    return QStringLiteral("failed password for ");
}

QSet<QString> socketIDs(const NetworkSummary& summary)
{
    QSet<QString> ids;
    ids.reserve(summary.connections.size());
    for (const NetworkConnectionStat& connection : summary.connections)
        ids.insert(connection.id());
    return ids;
}

ODNMFirstAppearance distantPastFor(const NetworkSummary& summary)
{
    ODNMFirstAppearance table;
    for (const NetworkConnectionStat& connection : summary.connections)
        table.insert(connection.id(), odnmDistantPast());
    return table;
}

} // namespace

QHash<QString, NetworkInterfaceStat> odnmInterfaceIndex(const QList<NetworkInterfaceStat>& interfaces)
{
    QHash<QString, NetworkInterfaceStat> index;
    index.reserve(interfaces.size());
    for (const NetworkInterfaceStat& stat : interfaces) {
        if (!index.contains(stat.name))
            index.insert(stat.name, stat);
    }
    return index;
}

void odnmAppendCapped(QList<double>& series, double value, qsizetype cap)
{
    series.append(value);
    const qsizetype excess = series.size() - std::max<qsizetype>(cap, 0);
    if (excess > 0)
        series.remove(0, excess);
}

bool ODNMLiveState::observe(const NetworkSummary& summary, const QDateTime& now)
{
    const ODNMHostsKey key = ODNMHostsKey::of(summary);
    if (m_fedKey == key)
        return false;
    m_fedKey = key;
    updateLiveSeries(summary, now);
    return true;
}

void ODNMLiveState::updateLiveSeries(const NetworkSummary& s, const QDateTime& now)
{
    if (!lastObservedSummary) {
        firstAppearance = distantPastFor(s);
        lastObservedSummary = s;
        return;
    }
    const NetworkSummary prev = *lastObservedSummary;
    if (prev.serverName != s.serverName) {
        rxRateSeries.clear();
        txRateSeries.clear();
        tickerLines.clear();
        interfaceRxRates.clear();
        interfaceTxRates.clear();
        currentRxRate = 0;
        currentTxRate = 0;
        firstAppearance = distantPastFor(s);
        meteors.clear();
        lastObservedSummary = s;
        return;
    }
    const double dt = double(prev.generatedAt.msecsTo(s.generatedAt)) / 1000.0;
    if (!(dt > 0.2))
        return;

    // A counter that went backwards (a reset) gives no rate for this interval.
    const double dRx = double(s.totalRxBytes) - double(prev.totalRxBytes);
    if (dRx >= 0) {
        currentRxRate = dRx / dt;
        odnmAppendCapped(rxRateSeries, currentRxRate, rateHistory);
    }
    const double dTx = double(s.totalTxBytes) - double(prev.totalTxBytes);
    if (dTx >= 0) {
        currentTxRate = dTx / dt;
        odnmAppendCapped(txRateSeries, currentTxRate, rateHistory);
    }

    const QHash<QString, NetworkInterfaceStat> previousInterfaces = odnmInterfaceIndex(prev.interfaces);
    for (const NetworkInterfaceStat& stat : s.interfaces) {
        const auto old = previousInterfaces.constFind(stat.name);
        if (old == previousInterfaces.cend())
            continue;
        const double rx = double(stat.rxBytes) - double(old->rxBytes);
        if (rx >= 0)
            interfaceRxRates.insert(stat.name, rx / dt);
        const double tx = double(stat.txBytes) - double(old->txBytes);
        if (tx >= 0)
            interfaceTxRates.insert(stat.name, tx / dt);
    }

    const QSet<QString> previousIDs = socketIDs(prev);
    const QSet<QString> currentIDs = socketIDs(s);
    const ODSSHEvidenceTable evidence = ODNMThreat::evidence(s.sshEvents);
    const QString time = lineTime(now);
    const QString stamp = secondsText(now);
    QList<ODLogLine> lines;

    // A socket id may repeat within one summary; it gets one line, so the ticker's ids stay unique.
    QSet<QString> told;
    for (const NetworkConnectionStat& connection : s.connections) {
        const QString id = connection.id();
        if (previousIDs.contains(id) || told.contains(id))
            continue;
        told.insert(id);
        firstAppearance.insert(id, now);
        const double score = ODNMThreat::score(connection, evidence);
        lines.append({QStringLiteral("open-") + id + u'-' + stamp, time, openedText(connection, score),
                      ODNMThreatColor::forScore(score)});
    }
    for (const NetworkConnectionStat& connection : prev.connections) {
        const QString id = connection.id();
        if (currentIDs.contains(id) || told.contains(id))
            continue;
        told.insert(id);
        firstAppearance.remove(id);
        lines.append({QStringLiteral("close-") + id + u'-' + stamp, time,
                      QStringLiteral("closed ") + connection.remoteAddress + QStringLiteral(" · ")
                          + connection.state.toLower() + QStringLiteral(" → gone"),
                      ODColor::textFaint});
    }

    // A source listed twice before counts with its larger count.
    QHash<QString, qint64> previousCounts;
    for (const SSHAuthEvent& event : prev.sshEvents) {
        auto it = previousCounts.find(event.id);
        if (it == previousCounts.end())
            previousCounts.insert(event.id, event.attemptCount);
        else
            *it = std::max(*it, event.attemptCount);
    }
    for (const SSHAuthEvent& event : s.sshEvents) {
        const qint64 before = previousCounts.value(event.id, 0);
        if (event.attemptCount <= before)
            continue;
        const QColor tint = ODNMThreatColor::forSSHType(event.type);
        lines.append({QStringLiteral("ssh-") + event.id + u'-' + QString::number(event.attemptCount),
                      lineTime(event.lastSeen.value_or(s.generatedAt)),
                      QStringLiteral("sshd: ") + signInVerb(event.type) + event.user + QStringLiteral(" from ")
                          + event.remoteIP + QStringLiteral(" ×") + QString::number(event.attemptCount - before),
                      tint});
        meteors.append({QUuid::createUuid(), event.id, now, tint});
    }

    meteors.removeIf([&](const ODNMMeteor& meteor) { return meteor.startedAt.msecsTo(now) > meteorLifeMs; });
    if (meteors.size() > meteorCapacity)
        meteors.remove(0, meteors.size() - meteorCapacity);

    if (!lines.isEmpty()) {
        std::reverse(lines.begin(), lines.end());
        tickerLines = lines + tickerLines;
        if (tickerLines.size() > tickerCapacity)
            tickerLines.resize(tickerCapacity);
    }
    lastObservedSummary = s;
}

} // namespace kestrov
