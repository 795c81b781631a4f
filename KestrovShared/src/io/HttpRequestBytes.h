#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <optional>
#include <utility>

namespace kestrov {

// The bytes of an HTTP/1.1 request for one connection of its own: the request line for the address's path and
// query, Host, the caller's headers, a Content-Length where a body goes (or the method carries one), and
// "Connection: close". A Host, Content-Length, Transfer-Encoding or Connection the caller names is left out, since
// the request frames itself. None when the method or a header would break the framing (a line break, a NUL, a blank
// or a colon in a name).
std::optional<QByteArray> httpRequestBytes(const QByteArray& method,
                                           const QUrl& url,
                                           const QList<std::pair<QByteArray, QByteArray>>& headers,
                                           const QByteArray& body);

// Whether the address is one an HTTP/1.1 exchange can go to: http or https, with a host.
bool isHttpAddress(const QUrl& url);

// Whether the address asks for TLS (https).
bool isHttpsAddress(const QUrl& url);

} // namespace kestrov
