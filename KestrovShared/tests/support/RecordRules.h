#pragma once

// One table-driven check of a record's JSON field rules. A record family lists, per record, a
// complete sample (every key present, taken from a fixture shaped like the agent's export or the
// snapshot cache) and the rule of each key; the shared tests then take the sample apart key by key:
// dropping or nulling a required key fails the record, an optional one comes back absent and is left
// out when written, a wrong type fails (or, for lenient keys, reads as the default), a tolerant list
// drops its bad element and a strict list fails on one.

#include "json/JsonContext.h"
#include "json/JsonText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrov::test {

// The moment every table decodes at, so "now" defaults are fixed.
QDateTime fixedNow();
JsonContext fixedContext(JsonDateForm dates = JsonDateForm::iso8601);

// tests/data/<name> as a JSON object; an empty object when it is missing or not JSON.
QJsonObject loadFixture(const QString& name);

// The value at a slash-separated path of keys and array indices, e.g. "network/interfaces/0".
QJsonValue valueAt(const QJsonValue& root, const QString& path);
QJsonObject objectAt(const QJsonValue& root, const QString& path);

// Compact JSON text of one value, for readable comparisons (integers and doubles compare by value).
std::string jsonText(const QJsonValue& value);
QJsonValue parseJson(const char* text);

// Three copies of a list element told apart by `idKey` (1, 2 and 3), the middle one without
// `brokenKey`: a tolerant list keeps 1 and 3 in that order.
QJsonArray threeWithBrokenMiddle(const QJsonObject& element, const char* idKey, const char* brokenKey);

enum class Rule { required, optional, defaulted, tolerantList, lenient, lenientOptional };

struct FieldRule {
    const char* key;
    Rule rule;
    // defaulted and lenient: the JSON a missing key is written back as.
    QJsonValue readsAs = QJsonValue(QJsonValue::Undefined);
    // A value of the wrong type; when undefined, one of another JSON type than the sample's.
    QJsonValue wrongValue = QJsonValue(QJsonValue::Undefined);
    // tolerantList: an element that does not decode, besides 42. `{}` unless the element type
    // reads `{}` as a record of defaults.
    QJsonValue badElement = QJsonObject();
};

inline FieldRule required(const char* key, QJsonValue wrong = QJsonValue(QJsonValue::Undefined))
{
    return {key, Rule::required, QJsonValue(QJsonValue::Undefined), wrong};
}
inline FieldRule optional(const char* key, QJsonValue wrong = QJsonValue(QJsonValue::Undefined))
{
    return {key, Rule::optional, QJsonValue(QJsonValue::Undefined), wrong};
}
inline FieldRule defaulted(const char* key, QJsonValue readsAs)
{
    return {key, Rule::defaulted, readsAs};
}
inline FieldRule tolerantList(const char* key, QJsonValue badElement = QJsonObject())
{
    FieldRule rule{key, Rule::tolerantList};
    rule.badElement = badElement;
    return rule;
}
inline FieldRule lenient(const char* key, QJsonValue readsAs)
{
    return {key, Rule::lenient, readsAs};
}
inline FieldRule lenientOptional(const char* key)
{
    return {key, Rule::lenientOptional};
}

// A record type seen through JSON only, so records of any type share one table.
struct RecordCodec {
    // Decode, then encode again; none when decoding fails.
    std::function<std::optional<QJsonObject>(const QJsonValue&)> reencode;
    // Decode, write in the cache's text form, read that back: equal to the first decoding?
    std::function<bool(const QJsonValue&)> survivesCacheText;
};

template <class R>
RecordCodec recordCodec(JsonContext context = fixedContext())
{
    return {[context](const QJsonValue& value) -> std::optional<QJsonObject> {
                const auto record = R::fromJson(value, context);
                if (!record)
                    return std::nullopt;
                return record->toJson();
            },
            [context](const QJsonValue& value) {
                const auto record = R::fromJson(value, context);
                if (!record)
                    return false;
                const QByteArray text = JsonText::pretty(record->toJson());
                return R::fromJson(QJsonDocument::fromJson(text).object(), context) == record;
            }};
}

struct RecordCase {
    std::string name;
    RecordCodec codec;
    QJsonObject sample; // every key of the record present
    std::vector<FieldRule> fields; // every key of the record, with its rule
};

struct FieldCase {
    RecordCase record;
    FieldRule field;
};

std::vector<FieldCase> fieldCases(const std::vector<RecordCase>& records);
std::string recordCaseName(const ::testing::TestParamInfo<RecordCase>& info);
std::string fieldCaseName(const ::testing::TestParamInfo<FieldCase>& info);
void PrintTo(const RecordCase& value, std::ostream* out);
void PrintTo(const FieldCase& value, std::ostream* out);

// Instantiated by each record family's test file.
class RecordSamples : public ::testing::TestWithParam<RecordCase> { };
class RecordFieldRules : public ::testing::TestWithParam<FieldCase> { };

} // namespace kestrov::test
