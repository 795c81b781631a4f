#include "screens/network/ODNMReasoning.h"

#include "screens/network/ODNMThreatLevel.h"

#include <QStringList>

#include <algorithm>

namespace kestrov {

namespace {

constexpr char32_t regionalIndicatorShift = 127397;

bool isScalar(char32_t value)
{
    return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

// The last non-empty piece of an address split at ":" as a number, when it is one written in decimal digits.
std::optional<qint64> localPort(const QString& localAddress)
{
    const QStringList pieces = localAddress.split(u':', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString& last = pieces.last();
    if (!std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 port = last.toLongLong(&ok);
    return ok ? std::optional(port) : std::nullopt;
}

QString portSentence(qint64 port, const std::optional<QString>& process)
{
    const QString owner = process ? QStringLiteral(" — owned by ") + *process : QString();
    switch (port) {
    case 443:
        return QStringLiteral("HTTPS (port 443)") + owner + u'.';
    case 80:
        return QStringLiteral("HTTP (port 80)") + owner + u'.';
    case 22:
        return process ? QStringLiteral("SSH managed by ") + *process + QStringLiteral(". Appears legitimate.")
                       : QStringLiteral("SSH with no matched process owner — consistent with a scan or unaccounted "
                                        "session.");
    default:
        break;
    }
    return QStringLiteral("Port ") + QString::number(port) + u'.';
}

} // namespace

QString odnmFlagEmoji(const std::optional<QString>& code)
{
    if (!code)
        return {};
    const QList<uint> scalars = code->toUpper().toUcs4();
    if (scalars.size() != 2)
        return {};
    std::u32string shifted;
    for (const uint scalar : scalars) {
        const char32_t value = char32_t(scalar) + regionalIndicatorShift;
        if (!isScalar(value))
            return {};
        shifted.push_back(value);
    }
    return QString::fromStdU32String(shifted);
}

QString odnmAnalysisKey(const NetworkConnectionStat& connection)
{
    return connection.protocolName + u'-' + connection.remoteAddress + u'-' + connection.localAddress;
}

QHash<QString, PacketThreatAnalysis> odnmAnalysisIndex(const NetworkSummary& summary)
{
    QHash<QString, PacketThreatAnalysis> index;
    for (const PacketThreatAnalysis& analysis : summary.packetAnalyses)
        if (!index.contains(analysis.connectionKey))
            index.insert(analysis.connectionKey, analysis);
    return index;
}

QString odnmSynthesizedReasoning(const NetworkConnectionStat& connection)
{
    QStringList sentences;
    if (const std::optional<qint64> port = localPort(connection.localAddress))
        sentences << portSentence(*port, connection.processName);
    if (connection.countryName)
        sentences << QStringLiteral("Country: ") + *connection.countryName + u'.';
    if (connection.asnLabel)
        sentences << QStringLiteral("Network: ") + *connection.asnLabel + u'.';
    if (!connection.processName && connection.state.toUpper() == u"ESTAB")
        sentences << QStringLiteral("No owning process detected — verify with `ss -tunap` on the server.");
    if (sentences.isEmpty())
        return QStringLiteral("No additional context available for this connection.");
    return sentences.join(u' ');
}

QString odnmSSHReasoning(const SSHAuthEvent& event)
{
    const QString network = event.asnLabel ? QStringLiteral(" (") + *event.asnLabel + u')' : QString();
    const bool high = ODNMThreatLevel::isHigh(event.threatScore);
    if (event.type == u"success") {
        const QString accepted = QStringLiteral("Accepted authentication for ") + event.user + QStringLiteral(" from ")
            + event.remoteIP + network + u'.';
        if (high)
            return accepted + u' ' + ODNMThreatLevel::highScoreSentence(event.threatScore);
        return accepted + QStringLiteral(" Recorded for provenance; no action needed.");
    }
    const QString kind = event.type == u"invalid_user" ? QStringLiteral("invalid-user probes")
                                                       : QStringLiteral("failed-password attempts");
    QString text = QString::number(event.attemptCount) + u' ' + kind + QStringLiteral(" recorded from ")
        + event.remoteIP + network + QStringLiteral(". Most recent username tried: ") + event.user + u'.';
    if (high)
        text += QStringLiteral(" High-confidence brute-force pattern — confirm fail2ban coverage for this range.");
    return text;
}

} // namespace kestrov
