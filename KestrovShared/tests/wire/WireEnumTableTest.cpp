// The compile-time check of the wire-enum tables: a table out of declaration order, one that leaves a
// case out, and one that gives two cases the same wire text are refused. Every table of the program
// is checked where it is read; these cases show that the check catches each fault.
#include "wire/WireEnum.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

enum class ThreeCases { first, second, third };

struct Complete { };
struct OutOfOrder { };
struct MissingLast { };
struct SameWireText { };

template <class Fault>
struct Table;

template <>
struct Table<Complete> {
    static constexpr std::array<EnumCase<ThreeCases>, 3> cases{{
        {ThreeCases::first, "FIRST", "First"},
        {ThreeCases::second, "SECOND", "Second"},
        {ThreeCases::third, "THIRD", "Third"},
    }};
};

template <>
struct Table<OutOfOrder> {
    static constexpr std::array<EnumCase<ThreeCases>, 3> cases{{
        {ThreeCases::first, "FIRST", "First"},
        {ThreeCases::third, "THIRD", "Third"},
        {ThreeCases::second, "SECOND", "Second"},
    }};
};

template <>
struct Table<MissingLast> {
    static constexpr std::array<EnumCase<ThreeCases>, 2> cases{{
        {ThreeCases::first, "FIRST", "First"},
        {ThreeCases::second, "SECOND", "Second"},
    }};
};

template <>
struct Table<SameWireText> {
    static constexpr std::array<EnumCase<ThreeCases>, 3> cases{{
        {ThreeCases::first, "FIRST", "First"},
        {ThreeCases::second, "SECOND", "Second"},
        {ThreeCases::third, "SECOND", "Third"},
    }};
};

} // namespace

TEST(WireEnumTable, TheCheckRefusesEachFaultAndPassesAGoodTable)
{
    static_assert(detail::isTableInOrderAndComplete(Table<Complete>::cases));
    static_assert(!detail::isTableInOrderAndComplete(Table<OutOfOrder>::cases));
    static_assert(!detail::isTableInOrderAndComplete(Table<MissingLast>::cases));
    static_assert(!detail::isTableInOrderAndComplete(Table<SameWireText>::cases));
    SUCCEED() << "checked while compiling";
}
