#include "triage/analyzer/TrafficPrompt.h"

#include <QStringList>

namespace kestrov {

namespace {

constexpr qsizetype labelWidth = 14;

QString untrusted(const std::optional<QString>& value)
{
    if (!value)
        return QStringLiteral("—");
    QString clean = *value;
    clean.removeIf([](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
    });
    return clean;
}

QString line(const char* label, const QString& value)
{
    return QString::fromLatin1(label).leftJustified(labelWidth) + value;
}

QString portList(const QList<int>& ports)
{
    if (ports.isEmpty())
        return QStringLiteral("none reachable");
    QStringList texts;
    for (int port : ports)
        texts.append(QString::number(port));
    return texts.join(QStringLiteral(", "));
}

} // namespace

QString TrafficPrompt::systemPrompt()
{
    return QStringLiteral(
        u"You are a senior security analyst triaging a single inbound connection on a GPU lab server. Reply in exactly "
        u"two sections, in this order, with no greetings or other headers.\n"
        u"\n"
        u"VERDICT:\n"
        u"3-5 bullets, each ≤ 18 words, prefixed with •. Cover: (1) what this remote host most likely is, (2) whether "
        u"the inbound traffic looks routine / suspicious / hostile, (3) the headline reason for that call.\n"
        u"\n"
        u"ACTIONS:\n"
        u"2-3 concrete shell commands the operator should run next, numbered. Format each as `<command>` — <rationale "
        u"≤ 14 words>. Commands must be real and shell-runnable on Linux (use sudo only when required; assume ss / "
        u"lsof / iptables / nftables are present). Include at least one investigation command (e.g. attribute the "
        u"listening PID) and, when the verdict is suspicious or hostile, one containment command (e.g. an "
        u"iptables/nftables DROP rule for this exact IP).");
}

QString TrafficPrompt::buildPrompt(const IncomingTrafficEvidence& evidence)
{
    const QString status = evidence.httpStatus ? QString::number(*evidence.httpStatus) : QStringLiteral("—");
    const QString scheme = evidence.isHTTPS ? QStringLiteral("https") : QStringLiteral("http");
    const QStringList lines{
        line("Remote IP:", evidence.ip),
        line("Reverse DNS:", untrusted(evidence.hostname)),
        line("Country:", untrusted(evidence.countryName)),
        line("ASN:", untrusted(evidence.asnLabel)),
        line("HTTP status:", status + QStringLiteral(" (") + scheme + u')'),
        line("Server hdr:", untrusted(evidence.server)),
        line("Page title:", untrusted(evidence.pageTitle)),
        line("Open TCP:", portList(evidence.openPorts)),
    };
    return lines.join(u'\n');
}

} // namespace kestrov
