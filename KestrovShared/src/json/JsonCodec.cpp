#include "json/JsonCodec.h"

#include "text/CheckedNumber.h"

#include <cmath>
#include <limits>

namespace kestrov {

std::optional<qint64> readWholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Qt keeps integer literals exactly as qint64; only values written with a fraction or an
    // exponent, or beyond 64 bits, arrive as doubles.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    if (std::trunc(d) != d)
        return std::nullopt;
    return checkedInt64(d);
}

std::optional<int> JsonCodec<int>::read(const QJsonValue& value, const JsonContext&)
{
    const auto whole = readWholeNumber(value);
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*whole);
}

std::optional<QDateTime> JsonCodec<QDateTime>::read(const QJsonValue& value, const JsonContext& context)
{
    switch (context.dates) {
    case JsonDateForm::iso8601:
        if (!value.isString())
            return std::nullopt;
        return parseISODate(value.toString());
    case JsonDateForm::secondsSince1970:
        if (!value.isDouble())
            return std::nullopt;
        return dateFromSecondsSince1970(value.toDouble());
    }
    return std::nullopt;
}

std::optional<QDateTime> SecondsOrContextDate::read(const QJsonValue& value, const JsonContext& context)
{
    if (value.isDouble()) {
        if (auto date = dateFromSecondsSince1970(value.toDouble()))
            return date;
    }
    return JsonCodec<QDateTime>::read(value, context);
}

namespace {

// Seconds between 1970-01-01 and 2001-01-01.
constexpr double referenceDateOffset = 978307200.0;

} // namespace

std::optional<QDateTime> SecondsSince2001::read(const QJsonValue& value, const JsonContext&)
{
    if (!value.isDouble())
        return std::nullopt;
    return dateFromSecondsSince1970(value.toDouble() + referenceDateOffset);
}

QJsonValue SecondsSince2001::write(const QDateTime& value)
{
    return static_cast<double>(value.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

} // namespace kestrov
