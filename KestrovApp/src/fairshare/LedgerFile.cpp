#include "fairshare/LedgerFile.h"

#include "io/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace kestrov {

namespace {

// One bucket as the file spells it, with its user by name.
struct BucketRow {
    QString username{};
    double gpuHoursAccrued = 0;
    double timestamp = 0; // seconds since 2001, kept as the number it is

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("username", s.username);
        f.required("gpuHoursAccrued", s.gpuHoursAccrued);
        f.required("timestamp", s.timestamp);
    }
};

// Writes a record's fields straight into compact JSON text, keys in field order. The file holds a
// week of buckets, so it is not built as a QJsonDocument first.
class CompactFieldWriter {
public:
    enum Start { opening, continuing };

    // `continuing` writes a comma before the first field, for an object that already has fields.
    explicit CompactFieldWriter(QByteArray& out, Start start = opening)
        : m_out(out)
        , m_first(start == opening)
    {
    }

    template <typename T, typename Codec = JsonCodec<T>>
    void required(const char* key, const T& value, Codec = {})
    {
        if (!m_first)
            m_out += ',';
        m_first = false;
        // Keys are the records' own plain ASCII names.
        m_out += '"';
        m_out += key;
        m_out += "\":";
        if constexpr (std::is_same_v<Codec, JsonCodec<T>> && (std::is_same_v<T, QString> || std::is_arithmetic_v<T>))
            append(key, value);
        else
            append(key, Codec::write(value));
    }

    // The first field whose number could not be written, if any.
    const char* failedKey() const { return m_failedKey; }

private:
    void append(const char* key, const QJsonValue& value)
    {
        if (value.isDouble())
            append(key, value.toDouble());
        else
            appendString(value.toString());
    }

    void append(const char* key, double value)
    {
        if (!std::isfinite(value)) {
            if (!m_failedKey)
                m_failedKey = key;
            m_out += '0';
            return;
        }
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        m_out.append(buffer, end - buffer);
    }

    void append(const char*, qint64 value)
    {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        m_out.append(buffer, end - buffer);
    }

    void append(const char*, const QString& value) { appendString(value); }

    void appendString(const QString& text)
    {
        m_out += '"';
        // Names are nearly always plain ASCII, written as they are without a UTF-8 copy.
        if (std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; })) {
            for (const QChar c : text)
                appendEscaped(char(c.unicode()));
        } else {
            for (const char c : text.toUtf8())
                appendEscaped(c);
        }
        m_out += '"';
    }

    void appendEscaped(char c)
    {
        static constexpr char hex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            m_out += '\\';
            m_out += c;
        } else if (byte < 0x20) {
            m_out += "\\u00";
            m_out += hex[byte >> 4];
            m_out += hex[byte & 0xf];
        } else {
            m_out += c;
        }
    }

    QByteArray& m_out;
    bool m_first;
    const char* m_failedKey = nullptr;
};

// Reads a record's fields like JsonFieldReader and remembers the first one that failed, so a refused
// file can say why.
class NamingFieldReader {
public:
    explicit NamingFieldReader(const QJsonObject& object)
        : m_reader(object, JsonContext{})
    {
    }

    template <typename T, typename Codec = JsonCodec<T>>
    void required(const char* key, T& out, Codec codec = {})
    {
        m_reader.required(key, out, codec);
        if (!m_reader.ok() && !m_failedKey)
            m_failedKey = key;
    }

    const char* failedKey() const { return m_failedKey; }

private:
    JsonFieldReader m_reader;
    const char* m_failedKey = nullptr;
};

QString at(const char* list, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(QLatin1StringView(list)).arg(index);
}

// Writes element `index` of `list`; the error names the element's field that could not be written.
template <typename R>
std::expected<void, QString> writeElement(QByteArray& out, const R& record, const char* list, qsizetype index)
{
    if (index > 0)
        out += ',';
    out += '{';
    CompactFieldWriter writer(out);
    R::jsonFields(writer, record);
    out += '}';
    if (writer.failedKey())
        return std::unexpected(QStringLiteral("%1.%2 is not a finite number").arg(at(list, index), writer.failedKey()));
    return {};
}

template <typename R>
std::expected<R, QString> readRecord(const QJsonValue& value, const QString& where)
{
    if (!value.isObject())
        return std::unexpected(where + QStringLiteral(" is not an object"));
    NamingFieldReader reader(value.toObject());
    R record{};
    R::jsonFields(reader, record);
    if (reader.failedKey())
        return std::unexpected(QStringLiteral("%1 has no \"%2\" of the right type").arg(where, reader.failedKey()));
    return record;
}

// The document's own four fields; its lists are read and written element by element.
struct DocumentFields {
    QDateTime lastUpdated{};
    double pollIntervalSeconds = 0;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("lastUpdated", s.lastUpdated, SecondsSince2001{});
        f.required("pollIntervalSeconds", s.pollIntervalSeconds);
    }
};

std::expected<QJsonArray, QString> requiredArray(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (!value.isArray())
        return std::unexpected(QStringLiteral("the document has no \"%1\" list").arg(QLatin1StringView(key)));
    return value.toArray();
}

} // namespace

QString LedgerFile::defaultPath()
{
    return QDir::homePath() + QStringLiteral("/.kestrov/fairshare-ledger.json");
}

std::expected<QByteArray, QString> LedgerFile::encode(const LedgerDocument& document)
{
    QByteArray out;
    out.reserve(128 + document.entries.size() * 128 + document.buckets.size() * 90);
    out += "{\"entries\":[";
    for (qsizetype i = 0; i < document.entries.size(); ++i) {
        if (auto written = writeElement(out, document.entries[i], "entries", i); !written)
            return std::unexpected(written.error());
    }
    out += "],\"buckets\":[";
    std::expected<void, QString> written;
    qsizetype index = 0;
    document.buckets.forEach([&](const ObservationBucket& bucket) {
        if (written) {
            const BucketRow row{document.bucketUsers.value(bucket.user), bucket.gpuHoursAccrued, bucket.timestamp};
            written = writeElement(out, row, "buckets", index++);
        }
    });
    if (!written)
        return std::unexpected(written.error());
    out += ']';
    // The two plain fields close the same object, after the lists.
    CompactFieldWriter tail(out, CompactFieldWriter::continuing);
    const DocumentFields fields{document.lastUpdated, document.pollIntervalSeconds};
    DocumentFields::jsonFields(tail, fields);
    if (tail.failedKey())
        return std::unexpected(QStringLiteral("the document's %1 is not a finite number").arg(tail.failedKey()));
    out += '}';
    return out;
}

std::expected<LedgerDocument, QString> LedgerFile::decode(const QByteArray& text)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(
            QStringLiteral("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset));
    if (!json.isObject())
        return std::unexpected(QStringLiteral("the document is not a JSON object"));
    const QJsonObject object = json.object();

    auto fields = readRecord<DocumentFields>(object, QStringLiteral("the document"));
    if (!fields)
        return std::unexpected(fields.error());
    const auto entries = requiredArray(object, "entries");
    if (!entries)
        return std::unexpected(entries.error());
    const auto buckets = requiredArray(object, "buckets");
    if (!buckets)
        return std::unexpected(buckets.error());

    LedgerDocument document{.lastUpdated = fields->lastUpdated, .pollIntervalSeconds = fields->pollIntervalSeconds};
    document.entries.reserve(entries->size());
    for (qsizetype i = 0; i < entries->size(); ++i) {
        auto entry = readRecord<FairShareEntry>(entries->at(i), at("entries", i));
        if (!entry)
            return std::unexpected(entry.error());
        document.entries.append(std::move(*entry));
    }
    QHash<QString, qsizetype> users;
    for (qsizetype i = 0; i < buckets->size(); ++i) {
        const auto row = readRecord<BucketRow>(buckets->at(i), at("buckets", i));
        if (!row)
            return std::unexpected(row.error());
        auto user = users.constFind(row->username);
        if (user == users.cend()) {
            user = users.insert(row->username, document.bucketUsers.size());
            document.bucketUsers.append(row->username);
        }
        document.buckets.append({*user, row->gpuHoursAccrued, row->timestamp});
    }
    return document;
}

std::expected<std::optional<LedgerDocument>, QString> LedgerFile::read(const QString& path)
{
    const auto bytes = PrivateFile::readRegular(path, maxBytes);
    // Nothing at the path, also when a folder above it is a file: no ledger yet.
    if (!bytes && (bytes.error().kind == FileReadError::Kind::missing || !QFileInfo::exists(path)))
        return std::nullopt;
    if (!bytes)
        return std::unexpected(bytes.error().message);
    auto document = decode(*bytes);
    if (!document)
        return std::unexpected(path + QStringLiteral(": ") + document.error());
    return std::move(*document);
}

std::expected<void, QString> LedgerFile::write(const LedgerDocument& document, const QString& path)
{
    const auto text = encode(document);
    if (!text)
        return std::unexpected(text.error());
    return PrivateFile::writeAtomically(path, *text);
}

} // namespace kestrov
