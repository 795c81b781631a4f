#pragma once

#include "json/ISODate.h"
#include "json/JsonContext.h"
#include "json/UUIDText.h"
#include "wire/WireEnum.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <concepts>
#include <optional>

namespace kestrov {

// How one value type is read from and written to a JSON value. read() gives none when the value
// does not hold the type; the field rules of JsonFields.h decide what that costs the record.
template <typename T>
struct JsonCodec;

// A record: a type with fromJson/toJson, normally generated from its field list by JsonFields.h.
template <typename T>
concept JsonRecordType = requires(const QJsonValue& value, const JsonContext& context, const T& record)
{
    {
        T::fromJson(value, context)
        } -> std::same_as<std::optional<T>>;
    {
        record.toJson()
        } -> std::same_as<QJsonObject>;
};

template <>
struct JsonCodec<bool> {
    static std::optional<bool> read(const QJsonValue& value, const JsonContext&)
    {
        if (!value.isBool())
            return std::nullopt;
        return value.toBool();
    }
    static QJsonValue write(bool value) { return value; }
};

// Whole numbers only: 5 and 5.0 read as 5; 5.5, text, and anything outside the signed 64-bit range fail.
std::optional<qint64> readWholeNumber(const QJsonValue& value);

template <>
struct JsonCodec<qint64> {
    static std::optional<qint64> read(const QJsonValue& value, const JsonContext&) { return readWholeNumber(value); }
    static QJsonValue write(qint64 value) { return value; }
};

template <>
struct JsonCodec<int> {
    static std::optional<int> read(const QJsonValue& value, const JsonContext&);
    static QJsonValue write(int value) { return value; }
};

template <>
struct JsonCodec<double> {
    static std::optional<double> read(const QJsonValue& value, const JsonContext&)
    {
        if (!value.isDouble())
            return std::nullopt;
        return value.toDouble();
    }
    static QJsonValue write(double value) { return value; }
};

template <>
struct JsonCodec<QString> {
    static std::optional<QString> read(const QJsonValue& value, const JsonContext&)
    {
        if (!value.isString())
            return std::nullopt;
        return value.toString();
    }
    static QJsonValue write(const QString& value) { return value; }
};

template <>
struct JsonCodec<QUuid> {
    static std::optional<QUuid> read(const QJsonValue& value, const JsonContext&)
    {
        if (!value.isString())
            return std::nullopt;
        return parseUUIDText(value.toString());
    }
    static QJsonValue write(const QUuid& value) { return uuidText(value); }
};

// Dates follow the context: ISO-8601 text in whole seconds, or seconds since 1970 as a number.
// They are always written as ISO-8601 text.
template <>
struct JsonCodec<QDateTime> {
    static std::optional<QDateTime> read(const QJsonValue& value, const JsonContext& context);
    static QJsonValue write(const QDateTime& value) { return isoDateText(value); }
};

// A point in time that may be a plain number of seconds since 1970 (with its fraction) whatever the
// document's date form; anything else is read in the context's date form. Written like any date.
// Pass it as the codec argument of a field rule: f.required("t", s.t, SecondsOrContextDate{}).
struct SecondsOrContextDate {
    static std::optional<QDateTime> read(const QJsonValue& value, const JsonContext& context);
    static QJsonValue write(const QDateTime& value) { return JsonCodec<QDateTime>::write(value); }
};

// A point in time as a plain number of seconds since 2001-01-01 00:00:00 UTC, with its fraction,
// whatever the document's date form: the form of the files and settings values that count from that
// reference date. Pass it as the codec argument of a field rule.
struct SecondsSince2001 {
    static std::optional<QDateTime> read(const QJsonValue& value, const JsonContext& context);
    static QJsonValue write(const QDateTime& value);
};

template <WireEnum E>
struct JsonCodec<E> {
    static std::optional<E> read(const QJsonValue& value, const JsonContext&)
    {
        if (!value.isString())
            return std::nullopt;
        return enumFromRawValue<E>(value.toString());
    }
    static QJsonValue write(E value) { return rawValue(value); }
};

template <JsonRecordType R>
struct JsonCodec<R> {
    static std::optional<R> read(const QJsonValue& value, const JsonContext& context)
    {
        return R::fromJson(value, context);
    }
    static QJsonValue write(const R& value) { return value.toJson(); }
};

// A strict list: one element that does not read fails the whole list.
template <typename T>
struct JsonCodec<QList<T>> {
    static std::optional<QList<T>> read(const QJsonValue& value, const JsonContext& context)
    {
        if (!value.isArray())
            return std::nullopt;
        const QJsonArray array = value.toArray();
        QList<T> out;
        out.reserve(array.size());
        for (const QJsonValue& element : array) {
            auto decoded = JsonCodec<T>::read(element, context);
            if (!decoded)
                return std::nullopt;
            out.append(std::move(*decoded));
        }
        return out;
    }
    static QJsonValue write(const QList<T>& values)
    {
        QJsonArray array;
        for (const T& v : values)
            array.append(JsonCodec<T>::write(v));
        return array;
    }
};

// A strict map with text keys: one value that does not read fails the whole map.
template <typename T>
struct JsonCodec<QMap<QString, T>> {
    static std::optional<QMap<QString, T>> read(const QJsonValue& value, const JsonContext& context)
    {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        QMap<QString, T> out;
        for (auto it = object.begin(); it != object.end(); ++it) {
            auto decoded = JsonCodec<T>::read(it.value(), context);
            if (!decoded)
                return std::nullopt;
            out.insert(it.key(), std::move(*decoded));
        }
        return out;
    }
    static QJsonValue write(const QMap<QString, T>& values)
    {
        QJsonObject object;
        for (auto it = values.begin(); it != values.end(); ++it)
            object.insert(it.key(), JsonCodec<T>::write(it.value()));
        return object;
    }
};

} // namespace kestrov
