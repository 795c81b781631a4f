#pragma once

#include "triage/http/HttpTransportError.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>
#include <utility>

namespace kestrov {

using HttpHeader = std::pair<QByteArray, QByteArray>;

// One request of the triage clients. Redirects are never followed: a 3xx is the answer, so a
// credential in the headers never reaches another origin and a probe never wanders off to another
// host. No cookies are kept or sent. Each request goes over a connection of its own in HTTP/1.1 (TLS
// for https, with the system's trust), asking for no content coding.
struct HttpRequest {
    // What a caller that names no limit reads of a body: more than any answer the clients expect.
    static constexpr qsizetype defaultBodyLimit = qsizetype(4) << 20;

    QByteArray method = "GET";
    QUrl url{};
    QList<HttpHeader> headers{};
    QByteArray body{};
    // The longest the whole exchange may take, from sending to the last byte of the answer: a server
    // that trickles a byte now and then fails after it as a silent one does.
    double timeoutSeconds = 60.0;
    // Reading stops once the body goes on past this many bytes; the answer carries the first ones
    // and `truncated`. Beyond them the connection holds the server back: a small socket buffer is
    // all that is taken, however long or endless the body (chunked, unframed or of any length).
    qsizetype bodyLimit = defaultBodyLimit;
};

// An HTTP answer, whatever its status.
struct HttpResponse {
    int status = 0;
    QList<HttpHeader> headers{}; // as received, names in their case
    QByteArray body{};
    bool truncated = false; // the body was longer than the request's limit and was cut there

    // The first header of that name, compared without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;

    bool operator==(const HttpResponse&) const = default;
};

using HttpResult = std::expected<HttpResponse, HttpTransportError>;

// Sends the request from the triage thread. The future always finishes with a value, on the triage
// thread; continue it with .then(context, ...).
QFuture<HttpResult> sendHttp(const HttpRequest& request);

// The bytes as UTF-8 text; none when they are not valid UTF-8 (a character cut off at the end
// included).
std::optional<QString> utf8Text(const QByteArray& bytes);

// The same, with the empty text in place of none.
QString utf8TextOrEmpty(const QByteArray& bytes);

} // namespace kestrov
