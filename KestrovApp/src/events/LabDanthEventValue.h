#pragma once

#include "json/JsonCodec.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <variant>

namespace kestrov {

// One fact in a lab event's context: a JSON-like value whose kind is kept exactly, so the integer 3
// and the float 3.0 are different values.
struct LabDanthEventValue {
    using Array = QList<LabDanthEventValue>;
    using Object = QMap<QString, LabDanthEventValue>;
    struct Null {
        bool operator==(const Null&) const = default;
    };
    // In the order of the cases: string, double, int, bool, array, object, null.
    using Payload = std::variant<QString, double, qint64, bool, Array, Object, Null>;

    Payload payload{Null{}};

    static LabDanthEventValue fromString(QString value) { return of<QString>(std::move(value)); }
    static LabDanthEventValue fromDouble(double value) { return of<double>(value); }
    static LabDanthEventValue fromInt(qint64 value) { return of<qint64>(value); }
    static LabDanthEventValue fromBool(bool value) { return of<bool>(value); }
    static LabDanthEventValue fromArray(Array value) { return of<Array>(std::move(value)); }
    static LabDanthEventValue fromObject(Object value) { return of<Object>(std::move(value)); }
    static LabDanthEventValue null() { return of<Null>(Null{}); }

    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&payload);
    }

    // Floats compare by value, so a NaN payload is unequal to itself.
    bool operator==(const LabDanthEventValue&) const = default;

    // Reading never fails: null, a boolean, a whole number (int), any other number (double), text,
    // an array or an object, each element read the same way; anything else is null.
    static LabDanthEventValue fromJson(const QJsonValue& json);
    QJsonValue toJson() const;

    // The plain value tree a JSON writer takes: QString, qint64, double, bool, QVariantList,
    // QVariantMap, and std::nullptr_t for null, which QJsonValue::fromVariant writes as JSON null.
    QVariant foundationValue() const;

private:
    template <typename T, typename V>
    static LabDanthEventValue of(V&& value)
    {
        LabDanthEventValue out;
        out.payload.emplace<T>(std::forward<V>(value));
        return out;
    }
};

// The case number first, then the payload; -0.0 hashes like 0.0, an array hashes its count first.
size_t qHash(const LabDanthEventValue& value, size_t seed = 0);

template <>
struct JsonCodec<LabDanthEventValue> {
    static std::optional<LabDanthEventValue> read(const QJsonValue& value, const JsonContext&)
    {
        return LabDanthEventValue::fromJson(value);
    }
    static QJsonValue write(const LabDanthEventValue& value) { return value.toJson(); }
};

} // namespace kestrov
