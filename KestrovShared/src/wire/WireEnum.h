#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kestrov {

// One case of a closed value set: its C++ value, its text on the wire and the title shown to users.
template <typename E>
struct EnumCase {
    E value;
    const char* rawValue;
    const char* title;
};

// Specialised next to each enum with `static constexpr std::array<EnumCase<E>, N> cases` in
// declaration order. The JSON field rules read and write every enum that has a table.
template <typename E>
struct EnumTable;

template <typename E>
concept WireEnum = requires
{
    EnumTable<E>::cases;
};

template <WireEnum E>
QString rawValue(E value)
{
    for (const auto& c : EnumTable<E>::cases) {
        if (c.value == value)
            return QString::fromLatin1(c.rawValue);
    }
    return {};
}

template <WireEnum E>
QString title(E value)
{
    for (const auto& c : EnumTable<E>::cases) {
        if (c.value == value)
            return QString::fromUtf8(c.title);
    }
    return {};
}

// Exact match only: no trimming, no case folding.
template <WireEnum E>
std::optional<E> enumFromRawValue(QStringView text)
{
    for (const auto& c : EnumTable<E>::cases) {
        if (text == QLatin1StringView(c.rawValue))
            return c.value;
    }
    return std::nullopt;
}

template <WireEnum E>
QList<E> allCases()
{
    QList<E> out;
    out.reserve(static_cast<qsizetype>(EnumTable<E>::cases.size()));
    for (const auto& c : EnumTable<E>::cases)
        out.append(c.value);
    return out;
}

} // namespace kestrov
