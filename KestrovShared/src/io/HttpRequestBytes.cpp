#include "io/HttpRequestBytes.h"

#include <algorithm>

namespace kestrov {

namespace {

bool isFieldText(QByteArrayView text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool isName(QByteArrayView name)
{
    return !name.isEmpty() && isFieldText(name) && !name.contains(' ') && !name.contains('\t') && !name.contains(':');
}

bool isFramingHeader(QByteArrayView name)
{
    for (const char* own : {"Host", "Content-Length", "Transfer-Encoding", "Connection"}) {
        if (name.compare(QByteArrayView(own), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool isHttpsAddress(const QUrl& url)
{
    return url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0;
}

bool isHttpAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
        && (isHttpsAddress(url) || url.scheme().compare(QLatin1StringView("http"), Qt::CaseInsensitive) == 0);
}

std::optional<QByteArray> httpRequestBytes(const QByteArray& method,
                                           const QUrl& url,
                                           const QList<std::pair<QByteArray, QByteArray>>& headers,
                                           const QByteArray& body)
{
    if (!isName(method))
        return std::nullopt;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = isHttpsAddress(url) ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());

    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : headers) {
        if (!isName(name) || !isFieldText(value))
            return std::nullopt;
        if (!isFramingHeader(name))
            out += name + ": " + value + "\r\n";
    }
    if (!body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH")
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "Connection: close\r\n\r\n" + body;
}

} // namespace kestrov
