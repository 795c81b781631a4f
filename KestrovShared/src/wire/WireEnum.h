#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace kestrov {

// One case of a closed value set: its C++ value, its text on the wire and the title shown to users.
template <typename E>
struct EnumCase {
    E value;
    const char* rawValue;
    const char* title;
};

// Specialised next to each enum with `static constexpr std::array<EnumCase<E>, N> cases` in
// declaration order, the cases numbered from 0 as declared. The JSON field rules read and write every
// enum that has a table; casesOf() checks each table while the program compiles.
template <typename E>
struct EnumTable;

template <typename E>
concept WireEnum = requires
{
    EnumTable<E>::cases;
};

namespace detail {

// Whether V is one of its enum's named cases: the compiler spells an unnamed value as a cast, such as
// "(kestrov::RunStatus)7", in the function's own name, and a named one by its name.
template <auto V>
constexpr bool isNamedCase()
{
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::size_t valueStart = signature.rfind("= ") + 2;
    return signature[valueStart] != '(';
}

constexpr bool sameText(const char* a, const char* b)
{
    return std::string_view(a) == std::string_view(b);
}

// The table lists the cases in declaration order (so the i-th entry is the case of value i), every
// case, since the value after the last entry names none, and each wire text once.
template <typename E, std::size_t N>
constexpr bool isTableInOrderAndComplete(const std::array<EnumCase<E>, N>& cases)
{
    using Underlying = std::underlying_type_t<E>;
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(static_cast<Underlying>(cases[i].value)) != i)
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (sameText(cases[i].rawValue, cases[j].rawValue))
                return false;
        }
    }
    return !isNamedCase<static_cast<E>(N)>();
}

} // namespace detail

// Every function below reads a table through this, so each table that is used is checked while the
// program compiles.
template <WireEnum E>
constexpr const auto& casesOf()
{
    static_assert(detail::isTableInOrderAndComplete(EnumTable<E>::cases),
                  "EnumTable<E>::cases must list every case of E once, in declaration order");
    return EnumTable<E>::cases;
}

template <WireEnum E>
QString rawValue(E value)
{
    for (const auto& c : casesOf<E>()) {
        if (c.value == value)
            return QString::fromLatin1(c.rawValue);
    }
    return {};
}

template <WireEnum E>
QString title(E value)
{
    for (const auto& c : casesOf<E>()) {
        if (c.value == value)
            return QString::fromUtf8(c.title);
    }
    return {};
}

// Exact match only: no trimming, no case folding.
template <WireEnum E>
std::optional<E> enumFromRawValue(QStringView text)
{
    for (const auto& c : casesOf<E>()) {
        if (text == QLatin1StringView(c.rawValue))
            return c.value;
    }
    return std::nullopt;
}

template <WireEnum E>
QList<E> allCases()
{
    QList<E> out;
    out.reserve(static_cast<qsizetype>(casesOf<E>().size()));
    for (const auto& c : casesOf<E>())
        out.append(c.value);
    return out;
}

} // namespace kestrov
