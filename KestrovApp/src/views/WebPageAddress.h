#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace kestrov {

// The address a web-page preview loads: the scheme, "://", the host's address and "/". The host must be an IP
// address (IPv4 as a plain dotted quad, IPv6 in brackets), optionally followed by ":" and a port; the URL is built
// from those parts, so a text holding a host name, a user, a path or a fragment never picks the target.
namespace WebPageAddress {

// "https://" or "http://", then `ip` as given and "/": the text the preview shows and compares.
QString text(QStringView ip, bool isHTTPS);

// The URL to request, open and link to; none when `ip` is not an IP address as above.
std::optional<QUrl> url(QStringView ip, bool isHTTPS);

} // namespace WebPageAddress

} // namespace kestrov
