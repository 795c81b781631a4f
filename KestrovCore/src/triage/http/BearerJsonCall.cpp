#include "triage/http/BearerJsonCall.h"

#include "concurrent/Chain.h"
#include "text/TextRules.h"

#include <QJsonDocument>

namespace kestrov {

namespace {

BearerCallResult bodyOf200(const HttpResult& result)
{
    if (!result) {
        if (result.error().kind == HttpTransportError::Kind::notHTTP)
            return std::unexpected(BearerCallFailure{BearerCallFailure::Kind::notHTTP, {}, 0, {}});
        return std::unexpected(BearerCallFailure{BearerCallFailure::Kind::transport, result.error(), 0, {}});
    }
    if (result->status != 200) {
        return std::unexpected(
            BearerCallFailure{BearerCallFailure::Kind::status, {}, result->status, utf8TextOrEmpty(result->body)});
    }
    return result->body;
}

} // namespace

QFuture<BearerCallResult> postJsonWithBearer(const QUrl& url,
                                             const QString& token,
                                             const QJsonObject& body,
                                             double timeoutSeconds,
                                             const QList<HttpHeader>& extraHeaders)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}};
    request.headers += extraHeaders;
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeoutSeconds = timeoutSeconds;
    return chain(sendHttp(request)).then(QtFuture::Launch::Sync, bodyOf200);
}

QString httpStatusText(QStringView service, int status, const QString& body)
{
    return service.toString() + QStringLiteral(" HTTP ") + QString::number(status) + QStringLiteral(": ")
        + body.first(TextRules::charactersEnd(body, 200));
}

} // namespace kestrov
