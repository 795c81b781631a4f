#include "screens/network/ODNMRiskItem.h"

#include <QStringList>

#include <algorithm>

namespace kestrov {

namespace {

constexpr qsizetype riskRows = 6;

QString counted(qsizetype count, const QString& noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString subLine(const ODNMHost& host)
{
    QStringList parts;
    if (!host.sshEvents.isEmpty())
        parts << QStringLiteral("ssh ×") + QString::number(host.attempts) + QStringLiteral(" over ")
                + counted(host.sshEvents.size(), QStringLiteral("event"));
    if (!host.connections.isEmpty())
        parts << counted(host.connections.size(), QStringLiteral("socket"));
    parts << host.asnLabel().value_or(
        host.countryName().value_or(host.countryCode().value_or(QStringLiteral("unknown"))));
    return parts.join(QStringLiteral(" · "));
}

} // namespace

QList<ODNMRiskItem> odnmRiskItems(const QList<ODNMHost>& hosts)
{
    QList<const ODNMHost*> scored;
    for (const ODNMHost& host : hosts) {
        if (!host.connections.isEmpty() || !host.sshEvents.isEmpty())
            scored.append(&host);
    }
    std::stable_sort(scored.begin(), scored.end(), [](const ODNMHost* a, const ODNMHost* b) {
        if (a->score != b->score)
            return a->score > b->score;
        return a->attempts > b->attempts;
    });
    QList<ODNMRiskItem> items;
    for (const ODNMHost* host : scored.first(std::min(riskRows, scored.size())))
        items.append({host->id, host->ip, subLine(*host), host->score, host->color()});
    return items;
}

} // namespace kestrov
