#pragma once

#include "triage/http/HttpExchange.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <expected>

namespace kestrov {

// Why an authenticated JSON call gave no body to decode.
struct BearerCallFailure {
    enum class Kind {
        transport, // the exchange failed; `transport` holds the platform's error
        notHTTP, // the answer was not an HTTP response
        status, // a status other than 200; `status` and `body` hold it
    };

    Kind kind = Kind::transport;
    HttpTransportError transport{};
    int status = 0;
    QString body{}; // the answer's body as UTF-8 text; empty when it is not valid UTF-8

    bool operator==(const BearerCallFailure&) const = default;
};

// The body of a 200 answer, or why there is none.
using BearerCallResult = std::expected<QByteArray, BearerCallFailure>;

// POSTs `body` as compact JSON to `url` with "Content-Type: application/json" and
// "Authorization: Bearer <token>", plus `extraHeaders`. Only status 200 counts as an answer. No
// redirect is followed (HttpRequest), so the token reaches `url`'s origin and no other. The future
// finishes on the triage thread.
QFuture<BearerCallResult> postJsonWithBearer(const QUrl& url,
                                             const QString& token,
                                             const QJsonObject& body,
                                             double timeoutSeconds,
                                             const QList<HttpHeader>& extraHeaders = {});

// "<service> HTTP <status>: " and the body's first 200 characters: how both authenticated clients
// describe a refused call.
QString httpStatusText(QStringView service, int status, const QString& body);

} // namespace kestrov
