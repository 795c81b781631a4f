#include "events/LabDanthEventValue.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>

namespace kestrov {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

LabDanthEventValue LabDanthEventValue::fromJson(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return fromBool(json.toBool());
    case QJsonValue::Double:
        if (auto whole = readWholeNumber(json))
            return fromInt(*whole);
        return fromDouble(json.toDouble());
    case QJsonValue::String:
        return fromString(json.toString());
    case QJsonValue::Array: {
        Array array;
        for (const QJsonValue& element : json.toArray())
            array.append(fromJson(element));
        return fromArray(std::move(array));
    }
    case QJsonValue::Object: {
        Object object;
        const QJsonObject source = json.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(it.key(), fromJson(it.value()));
        return fromObject(std::move(object));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return null();
}

QJsonValue LabDanthEventValue::toJson() const
{
    return std::visit(Overloaded{
                          [](const QString& v) { return QJsonValue(v); },
                          [](double v) { return QJsonValue(v); },
                          [](qint64 v) { return QJsonValue(v); },
                          [](bool v) { return QJsonValue(v); },
                          [](const Array& v) {
                              QJsonArray array;
                              for (const LabDanthEventValue& element : v)
                                  array.append(element.toJson());
                              return QJsonValue(array);
                          },
                          [](const Object& v) {
                              QJsonObject object;
                              for (auto it = v.begin(); it != v.end(); ++it)
                                  object.insert(it.key(), it.value().toJson());
                              return QJsonValue(object);
                          },
                          [](Null) { return QJsonValue(QJsonValue::Null); },
                      },
                      payload);
}

QVariant LabDanthEventValue::foundationValue() const
{
    return std::visit(Overloaded{
                          [](const QString& v) { return QVariant(v); },
                          [](double v) { return QVariant(v); },
                          [](qint64 v) { return QVariant(v); },
                          [](bool v) { return QVariant(v); },
                          [](const Array& v) {
                              QVariantList list;
                              list.reserve(v.size());
                              for (const LabDanthEventValue& element : v)
                                  list.append(element.foundationValue());
                              return QVariant(list);
                          },
                          [](const Object& v) {
                              QVariantMap map;
                              for (auto it = v.begin(); it != v.end(); ++it)
                                  map.insert(it.key(), it.value().foundationValue());
                              return QVariant(map);
                          },
                          [](Null) { return QVariant::fromValue(nullptr); },
                      },
                      payload);
}

size_t qHash(const LabDanthEventValue& value, size_t seed)
{
    seed = qHashMulti(seed, value.payload.index());
    return std::visit(Overloaded{
                          [seed](const QString& v) { return ::qHash(v, seed); },
                          [seed](double v) { return ::qHash(v == 0.0 ? 0.0 : v, seed); },
                          [seed](qint64 v) { return ::qHash(v, seed); },
                          [seed](bool v) { return ::qHash(int(v), seed); },
                          [seed](const LabDanthEventValue::Array& v) {
                              size_t h = ::qHash(v.size(), seed);
                              for (const LabDanthEventValue& element : v)
                                  h = qHash(element, h);
                              return h;
                          },
                          [seed](const LabDanthEventValue::Object& v) {
                              size_t h = ::qHash(v.size(), seed);
                              for (auto it = v.begin(); it != v.end(); ++it)
                                  h = qHash(it.value(), ::qHash(it.key(), h));
                              return h;
                          },
                          [seed](LabDanthEventValue::Null) { return seed; },
                      },
                      value.payload);
}

} // namespace kestrov
