#pragma once

#include "json/JsonCodec.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>

#include <optional>
#include <type_traits>
#include <utility>

namespace kestrov {

// The field rules of every record. A record lists its fields once, in a static template
//
//     template <class Fields, class Self> static void jsonFields(Fields& f, Self& s)
//     {
//         f.required("id", s.id);
//         f.optional("diskFreeGB", s.diskFreeGB);
//         f.defaulted("exportLimit", s.exportLimit, 5);
//         f.tolerantList("gpus", s.gpus);
//     }
//
// and that one list drives both directions: JsonFieldReader fills a record from an object,
// JsonFieldWriter writes it back. A missing key and null read alike.
//
//   required         missing, null or unreadable -> the record fails
//   optional         missing or null -> absent (and left out when written); unreadable -> the record fails
//   defaulted        missing or null -> the default; unreadable -> the record fails
//   defaultedToNow   missing or null -> the context's clock at decoding; unreadable -> the record fails
//   tolerantList     missing, null or not an array -> empty; each unreadable element is dropped, order kept
//   lenient          missing, null or unreadable -> the default; never fails the record
//   lenientOptional  missing, null or unreadable -> absent (left out when written); never fails the record
//
// Lists read with required/optional/defaulted are strict: one unreadable element fails the record.
// Shared enums read only their exact wire values; integers read only whole numbers (5.0 is 5, 5.5 fails).
//
// required, optional, defaulted and defaultedToNow take an optional last argument, a codec object
// (a type with static read(QJsonValue, JsonContext) and write(value)), for the few fields whose form
// differs from their type's usual one, e.g. f.required("t", s.t, SecondsOrContextDate{}).
// JSON keys are plain strings, so wire formats with snake_case keys just name them.
class JsonFieldReader {
public:
    JsonFieldReader(const QJsonValue& value, const JsonContext& context)
        : m_object(value.toObject())
        , m_context(context)
        , m_ok(value.isObject())
    {
    }

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    const JsonContext& context() const { return m_context; }
    const QJsonObject& object() const { return m_object; }

    // The value under the key, or undefined when the key is missing or holds null.
    QJsonValue present(const char* key) const
    {
        const QJsonValue v = m_object.value(QLatin1StringView(key));
        return v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
    }
    bool has(const char* key) const { return !present(key).isUndefined(); }

    template <typename T, typename Codec = JsonCodec<T>>
    void required(const char* key, T& out, Codec = {})
    {
        const QJsonValue v = present(key);
        if (v.isUndefined()) {
            m_ok = false;
            return;
        }
        assign<Codec>(v, out);
    }

    template <typename T, typename Codec = JsonCodec<T>>
    void optional(const char* key, std::optional<T>& out, Codec = {})
    {
        const QJsonValue v = present(key);
        if (v.isUndefined()) {
            out.reset();
            return;
        }
        auto decoded = Codec::read(v, m_context);
        if (!decoded)
            m_ok = false;
        out = std::move(decoded);
    }

    template <typename T, typename Codec = JsonCodec<T>>
    void defaulted(const char* key, T& out, std::type_identity_t<T> fallback, Codec = {})
    {
        const QJsonValue v = present(key);
        if (v.isUndefined()) {
            out = std::move(fallback);
            return;
        }
        assign<Codec>(v, out);
    }

    template <typename Codec = JsonCodec<QDateTime>>
    void defaultedToNow(const char* key, QDateTime& out, Codec = {})
    {
        const QJsonValue v = present(key);
        if (v.isUndefined()) {
            out = m_context.clock();
            return;
        }
        assign<Codec>(v, out);
    }

    template <typename T>
    void lenient(const char* key, T& out, std::type_identity_t<T> fallback)
    {
        auto decoded = JsonCodec<T>::read(present(key), m_context);
        out = decoded ? std::move(*decoded) : std::move(fallback);
    }

    template <typename T>
    void lenientOptional(const char* key, std::optional<T>& out)
    {
        out = JsonCodec<T>::read(present(key), m_context);
    }

    template <typename T>
    void tolerantList(const char* key, QList<T>& out)
    {
        out.clear();
        const QJsonValue v = present(key);
        if (!v.isArray())
            return;
        const QJsonArray array = v.toArray();
        out.reserve(array.size());
        for (const QJsonValue& element : array) {
            if (auto decoded = JsonCodec<T>::read(element, m_context))
                out.append(std::move(*decoded));
        }
    }

private:
    template <typename Codec, typename T>
    void assign(const QJsonValue& v, T& out)
    {
        if (auto decoded = Codec::read(v, m_context))
            out = std::move(*decoded);
        else
            m_ok = false;
    }

    QJsonObject m_object;
    JsonContext m_context;
    bool m_ok;
};

// Writes the same field list back: every field under its name, absent optionals left out, lists
// always written (also when empty). QJsonObject keeps its keys sorted, so output is in key order.
class JsonFieldWriter {
public:
    template <typename T, typename Codec = JsonCodec<T>>
    void required(const char* key, const T& value, Codec = {})
    {
        m_object.insert(QLatin1StringView(key), Codec::write(value));
    }

    template <typename T, typename Codec = JsonCodec<T>>
    void optional(const char* key, const std::optional<T>& value, Codec = {})
    {
        if (value)
            m_object.insert(QLatin1StringView(key), Codec::write(*value));
    }

    template <typename T, typename Codec = JsonCodec<T>>
    void defaulted(const char* key, const T& value, const std::type_identity_t<T>&, Codec codec = {})
    {
        required(key, value, codec);
    }

    template <typename Codec = JsonCodec<QDateTime>>
    void defaultedToNow(const char* key, const QDateTime& value, Codec codec = {})
    {
        required(key, value, codec);
    }

    template <typename T>
    void lenient(const char* key, const T& value, const std::type_identity_t<T>&)
    {
        required(key, value);
    }

    template <typename T>
    void lenientOptional(const char* key, const std::optional<T>& value)
    {
        optional(key, value);
    }

    template <typename T>
    void tolerantList(const char* key, const QList<T>& value)
    {
        required(key, value);
    }

    QJsonObject& object() { return m_object; }

private:
    QJsonObject m_object;
};

template <typename R>
std::optional<R> decodeRecord(const QJsonValue& value, const JsonContext& context)
{
    JsonFieldReader reader(value, context);
    if (!reader.ok())
        return std::nullopt;
    R record{};
    R::jsonFields(reader, record);
    if (!reader.ok())
        return std::nullopt;
    return record;
}

template <typename R>
QJsonObject encodeRecord(const R& record)
{
    JsonFieldWriter writer;
    R::jsonFields(writer, record);
    return writer.object();
}

// Declares fromJson/toJson of a record from its jsonFields list.
#define KESTROV_JSON_RECORD(Type)                                                                                      \
    static std::optional<Type> fromJson(const QJsonValue& value, const ::kestrov::JsonContext& context = {})           \
    {                                                                                                                  \
        return ::kestrov::decodeRecord<Type>(value, context);                                                          \
    }                                                                                                                  \
    QJsonObject toJson() const                                                                                         \
    {                                                                                                                  \
        return ::kestrov::encodeRecord(*this);                                                                         \
    }

} // namespace kestrov
