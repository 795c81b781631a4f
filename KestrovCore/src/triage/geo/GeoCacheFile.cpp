#include "triage/geo/GeoCacheFile.h"

#include "io/PrivateFile.h"
#include "io/SupportFolder.h"
#include "log/Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kestrov {

namespace {

constexpr qint64 schema = 2;

const LogComponent log(logStore, "IPGeoEnricher");

struct EntryFields {
    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("geo", s.geo, GeoCodec{});
        f.required("resolvedAt", s.resolvedAt, SecondsSince2001{});
    }

    // The nested record with the file's date form.
    struct GeoCodec {
        static std::optional<ResolvedGeo> read(const QJsonValue& value, const JsonContext& context)
        {
            JsonFieldReader reader(value, context);
            ResolvedGeo geo;
            if (reader.ok())
                ResolvedGeo::jsonFields(reader, geo, SecondsSince2001{});
            return reader.ok() ? std::optional(geo) : std::nullopt;
        }
        static QJsonValue write(const ResolvedGeo& geo)
        {
            JsonFieldWriter writer;
            ResolvedGeo::jsonFields(writer, geo, SecondsSince2001{});
            return writer.object();
        }
    };
};

} // namespace

QString GeoCacheFile::path()
{
    return SupportFolder::filePath(QStringLiteral("geo-cache.json"));
}

std::optional<GeoCacheEntries> GeoCacheFile::load()
{
    const QString file = path();
    const auto bytes = PrivateFile::readRegular(file, largestFileBytes, PrivateFile::Links::refuse);
    if (!bytes) {
        if (bytes.error().kind != FileReadError::Kind::missing)
            log.warning() << "The geolocation cache was not read:" << bytes.error().message;
        return std::nullopt;
    }
    auto entries = decode(*bytes);
    if (!entries) {
        // Kept for a look, out of the way of the next save.
        const QString aside = file + QStringLiteral(".unreadable");
        QFile::remove(aside);
        if (QFile::rename(file, aside))
            log.warning() << "The geolocation cache did not decode and was moved aside to" << aside;
        else
            log.warning() << "The geolocation cache did not decode and could not be moved aside:" << file;
    }
    return entries;
}

void GeoCacheFile::save(const GeoCacheEntries& entries)
{
    (void)PrivateFile::writeAtomically(path(), encode(entries));
}

QByteArray GeoCacheFile::encode(const GeoCacheEntries& entries)
{
    QJsonObject byAddress;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        JsonFieldWriter writer;
        EntryFields::jsonFields(writer, *it);
        byAddress.insert(it.key(), writer.object());
    }
    const QJsonObject file{{QStringLiteral("schema"), schema}, {QStringLiteral("entries"), byAddress}};
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

std::optional<GeoCacheEntries> GeoCacheFile::decode(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject file = document.object();
    if (!document.isObject() || readWholeNumber(file.value(QLatin1StringView("schema"))) != schema)
        return std::nullopt;
    const QJsonValue byAddress = file.value(QLatin1StringView("entries"));
    if (!byAddress.isObject())
        return std::nullopt;
    GeoCacheEntries entries;
    const QJsonObject object = byAddress.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        JsonFieldReader reader(it.value(), JsonContext{});
        GeoCacheEntry entry;
        if (reader.ok())
            EntryFields::jsonFields(reader, entry);
        if (!reader.ok())
            return std::nullopt;
        entries.insert(it.key(), entry);
    }
    return entries;
}

} // namespace kestrov
