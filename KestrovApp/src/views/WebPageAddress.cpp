#include "views/WebPageAddress.h"

#include "network/NetEndpoint.h"
#include "triage/address/AddressPolicy.h"

#include <QHostAddress>

namespace kestrov {

namespace {

// The host in the form a URL carries it, when `host` is an address of the kind its writing promises.
std::optional<QString> urlHost(const QString& host, bool bracketed)
{
    if (!bracketed)
        return TriageAddress::strictIPv4(host) ? std::optional(host) : std::nullopt;
    const QHostAddress address(host);
    // A zone ("%eth0") names an interface of this machine, not a host.
    if (address.protocol() != QAbstractSocket::IPv6Protocol || !address.scopeId().isEmpty())
        return std::nullopt;
    return address.toString();
}

} // namespace

QString WebPageAddress::text(QStringView ip, bool isHTTPS)
{
    return (isHTTPS ? QStringLiteral("https") : QStringLiteral("http")) + QStringLiteral("://") + ip.toString()
        + QStringLiteral("/");
}

std::optional<QUrl> WebPageAddress::url(QStringView ip, bool isHTTPS)
{
    const NetEndpoint::Split split = NetEndpoint::split(ip);
    const bool bracketed = ip.startsWith(u'[');
    // The parts must spell the text exactly: nothing dropped around them, no port that is not a number.
    const QString hostText = bracketed ? u'[' + split.host + u']' : split.host;
    const QString rebuilt = split.port ? hostText + u':' + QString::number(*split.port) : hostText;
    if (rebuilt != ip || (split.port && (*split.port < 1 || *split.port > 65535)))
        return std::nullopt;
    const std::optional<QString> host = urlHost(split.host, bracketed);
    if (!host)
        return std::nullopt;
    QUrl url;
    url.setScheme(isHTTPS ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(*host);
    if (split.port)
        url.setPort(int(*split.port));
    url.setPath(QStringLiteral("/"));
    return url.isValid() ? std::optional(url) : std::nullopt;
}

} // namespace kestrov
