#include "screens/network/ODNMMapLayout.h"

#include "screens/network/ODNMRingCaptions.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr double goldenAngle = 2.39996;
constexpr double firstAngle = 0.7;
constexpr double spawnFactor = 1.45;
constexpr qreal maxNodeRadius = 15;
constexpr qsizetype allLabelledUpTo = 16;
constexpr qsizetype labelledRiskiest = 12;
constexpr qreal hubRadius = 34;

// A size that is no number counts as the smallest canvas.
qreal usable(qreal length)
{
    return std::isfinite(length) ? std::max(length, qreal(1)) : qreal(1);
}

bool hasProcess(const ODNMHost& host)
{
    return std::any_of(host.connections.cbegin(), host.connections.cend(),
                       [](const NetworkConnectionStat& connection) { return connection.processName.has_value(); });
}

qreal nodeRadius(const ODNMHost& host)
{
    qreal radius = 5 + 5 * host.score;
    if (hasProcess(host))
        radius += 1.5;
    if (!host.sshEvents.isEmpty())
        radius += std::min(double(host.attempts) / 40.0, 4.0) + 2;
    const qsizetype sockets = host.connections.size();
    if (sockets >= 2)
        radius += std::min((sockets - 1) * 0.7, 2.5);
    return std::min(radius, maxNodeRadius);
}

} // namespace

QList<qsizetype> odnmLabelledHosts(const QList<ODNMHost>& hosts)
{
    QList<qsizetype> indices(hosts.size());
    for (qsizetype i = 0; i < hosts.size(); ++i)
        indices[i] = i;
    if (hosts.size() <= allLabelledUpTo)
        return indices;
    std::stable_sort(indices.begin(), indices.end(),
                     [&hosts](qsizetype a, qsizetype b) { return hosts[a].score > hosts[b].score; });
    indices.resize(labelledRiskiest);
    return indices;
}

ODNMFieldGeometry odnmFieldGeometry(QSizeF size)
{
    const qreal w = usable(size.width());
    const qreal h = usable(size.height());
    const qreal rx0 = std::max(w / 2 - 70, qreal(48));
    const qreal ry0 = std::max(h / 2 - 44, qreal(48));
    const qreal radiusX = std::min(rx0, 1.75 * ry0);
    const qreal radiusY = std::min(ry0, 1.75 * radiusX);
    return {QPointF(w / 2, h / 2), radiusX, radiusY};
}

ODNMBaseLayout odnmComputeBaseLayout(QSizeF size,
                                     const QList<NetworkConnectionStat>& connections,
                                     const QList<SSHAuthEvent>& sshEvents,
                                     const ODNMChrome& chrome)
{
    const ODNMFieldGeometry field = odnmFieldGeometry(size);
    const QList<ODNMHost> hosts = odnmBuildHosts(connections, sshEvents);

    ODNMBaseLayout base{field.center, field.radiusX, field.radiusY, {}};
    base.hosts.reserve(hosts.size());
    QList<ODNMLabelDraft> drafts;
    drafts.reserve(hosts.size());
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        const ODNMHost& host = hosts[i];
        const double angle = double(i) * goldenAngle + firstAngle;
        const QPointF unit(field.radiusX * std::cos(angle), field.radiusY * std::sin(angle));
        ODNMHostBase placed;
        placed.host = host;
        placed.restPoint = field.center + odnmRadiusFactor(host.score) * unit;
        placed.spawnPoint = field.center + spawnFactor * unit;
        placed.baseRadius = nodeRadius(host);
        placed.color = host.color();
        placed.angle = angle;
        drafts.append({placed.restPoint, placed.baseRadius, host.score, host.ip, odnmNodeSubtitle(host), {}});
        base.hosts.append(std::move(placed));
    }

    ODNMChrome labelChrome = chrome;
    for (const ODNMRingCaption& caption : odnmRingCaptions(field.center, field.radiusX, field.radiusY))
        labelChrome.obstacles.append(caption.rect);
    // The hub's core and the arcs turning around it.
    labelChrome.obstacles.append(
        QRectF(field.center - QPointF(hubRadius, hubRadius), QSizeF(2 * hubRadius, 2 * hubRadius)));
    odnmPlaceLabels(drafts, odnmLabelledHosts(hosts), field.center, labelChrome);
    for (qsizetype i = 0; i < drafts.size(); ++i)
        base.hosts[i].label = drafts[i].label;
    return base;
}

QString odnmNodeSubtitle(const ODNMHost& host)
{
    QStringList parts;
    if (const auto code = host.countryCode())
        parts.append(*code);
    if (!host.sshEvents.isEmpty())
        parts.append(QStringLiteral("ssh ×") + QString::number(host.attempts));
    const qsizetype sockets = host.connections.size();
    if (sockets == 1)
        parts.append(host.connections.first().processName.value_or(QStringLiteral("1 socket")));
    else if (sockets >= 2)
        parts.append(QString::number(sockets) + QStringLiteral(" sockets"));
    return parts.join(QStringLiteral(" · ")) + (host.isInbound() ? QStringLiteral(" ▼") : QStringLiteral(" ▲"));
}

std::optional<QDateTime> odnmHostBirth(const ODNMHost& host, const ODNMFirstAppearance& firstAppearance)
{
    if (!host.sshEvents.isEmpty() || host.connections.isEmpty())
        return std::nullopt;
    const QDateTime& distantPast = odnmDistantPast();
    std::optional<QDateTime> earliest;
    for (const NetworkConnectionStat& connection : host.connections) {
        const auto seen = firstAppearance.constFind(connection.id());
        if (seen == firstAppearance.cend() || *seen == distantPast)
            return std::nullopt;
        if (!earliest || *seen < *earliest)
            earliest = *seen;
    }
    return earliest;
}

ODNMMapLayout
odnmApplyEntrance(const ODNMBaseLayout& base, const ODNMFirstAppearance& firstAppearance, const QDateTime& now)
{
    ODNMMapLayout layout{base.center, base.radiusX, base.radiusY, {}};
    layout.nodes.reserve(base.hosts.size());
    for (const ODNMHostBase& placed : base.hosts) {
        QPointF point = placed.restPoint;
        double alpha = 1;
        if (const auto birth = odnmHostBirth(placed.host, firstAppearance)) {
            const double t = double(birth->msecsTo(now)) / 1000.0 / odnmEntranceSeconds;
            if (t < 1) {
                const double p = std::max(t, 0.0);
                const double e = std::pow(1 - p, 3);
                point = placed.spawnPoint + (1 - e) * (placed.restPoint - placed.spawnPoint);
                alpha = std::min(t * 1.6 * odnmEntranceSeconds, 1.0);
            }
        }
        const ODNMHost& host = placed.host;
        layout.nodes.append({host.id, host, point, placed.baseRadius, host.score, placed.color, placed.angle, alpha,
                             host.isInbound(), hasProcess(host), !host.sshEvents.isEmpty(), placed.label});
    }
    return layout;
}

} // namespace kestrov
