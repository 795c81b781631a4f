#include "triage/geo/GeoServices.h"

#include "concurrent/Chain.h"
#include "text/TextRules.h"
#include "triage/http/HttpExchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>

namespace kestrov {

namespace {

constexpr double batchTimeoutSeconds = 6.0;
constexpr double singleTimeoutSeconds = 4.0;

std::optional<QString> nonEmptyText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The body of a 200 answer.
std::optional<QByteArray> bodyOf200(const HttpResult& result)
{
    if (!result || result->status != 200)
        return std::nullopt;
    return result->body;
}

} // namespace

QFuture<QHash<QString, ResolvedGeo>>
GeoServices::batch(const QUrl& endpoint, const QStringList& ips, const Clock& clock)
{
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.url.setQuery(QStringLiteral("fields=status,countryCode,country,lat,lon,isp,as,query"));
    request.headers = {{"Content-Type", "application/json"}};
    request.body = batchBody(ips);
    request.timeoutSeconds = batchTimeoutSeconds;
    return chain(sendHttp(request)).then(QtFuture::Launch::Sync, [clock](const HttpResult& result) {
        const auto body = bodyOf200(result);
        return body ? readBatch(*body, clock()) : QHash<QString, ResolvedGeo>();
    });
}

QFuture<std::optional<ResolvedGeo>> GeoServices::single(const QUrl& base, const QString& ip, const Clock& clock)
{
    HttpRequest request;
    request.url = base;
    request.url.setPath(base.path() + u'/' + ip + QStringLiteral("/json"));
    request.timeoutSeconds = singleTimeoutSeconds;
    return chain(sendHttp(request)).then(QtFuture::Launch::Sync, [clock](const HttpResult& result) {
        const auto body = bodyOf200(result);
        return body ? readSingle(*body, clock()) : std::nullopt;
    });
}

QByteArray GeoServices::batchBody(const QStringList& ips)
{
    QJsonArray queries;
    for (const QString& ip : ips)
        queries.append(QJsonObject{{QStringLiteral("query"), ip}});
    return QJsonDocument(queries).toJson(QJsonDocument::Compact);
}

QHash<QString, ResolvedGeo> GeoServices::readBatch(const QByteArray& body, const QDateTime& now)
{
    QHash<QString, ResolvedGeo> records;
    const QJsonArray answers = QJsonDocument::fromJson(body).array();
    if (!std::ranges::all_of(answers, [](const QJsonValue& answer) { return answer.isObject(); }))
        return records;
    for (const QJsonValue& value : answers) {
        const QJsonObject answer = value.toObject();
        const QJsonValue lat = answer.value(QLatin1StringView("lat"));
        const QJsonValue lon = answer.value(QLatin1StringView("lon"));
        const auto query = text(answer, "query");
        if (text(answer, "status") != QStringLiteral("success") || !query || !lat.isDouble() || !lon.isDouble())
            continue;
        auto label = nonEmptyText(answer, "isp");
        if (!label)
            label = nonEmptyText(answer, "as");
        records.insert(*query,
                       ResolvedGeo{lat.toDouble(), lon.toDouble(), nonEmptyText(answer, "countryCode"),
                                   nonEmptyText(answer, "country"), label, QStringLiteral("ip-api"), now});
    }
    return records;
}

std::optional<ResolvedGeo> GeoServices::readSingle(const QByteArray& body, const QDateTime& now)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject answer = document.object();
    QList<double> position;
    const QString loc = text(answer, "loc").value_or(QString());
    for (QStringView piece : TextRules::splitRuns(loc, [](QChar c) { return c == u','; })) {
        if (const auto number = TextRules::readDouble(piece))
            position.append(*number);
    }
    if (position.size() != 2)
        return std::nullopt;
    const auto country = text(answer, "country");
    return ResolvedGeo{position[0], position[1], country, country, text(answer, "org"), QStringLiteral("ipinfo"), now};
}

} // namespace kestrov
