// The server editor's text bindings: integers keep their value for anything but a whole 64-bit number, optional
// texts are absent only when empty, tags are cut at commas and trimmed.
#include "screens/admin/ServerEditBindings.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

struct IntegerCase {
    const char* text;
    qint64 expected;
};

class ServerEditIntegerBinding : public ::testing::TestWithParam<IntegerCase> { };

TEST_P(ServerEditIntegerBinding, StoresOnlyAWholeNumberWithin64Bits)
{
    EXPECT_EQ(ServerEditBindings::integer(QString::fromUtf8(GetParam().text), 22), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         ServerEditIntegerBinding,
                         ::testing::Values(IntegerCase{"abc", 22},
                                           IntegerCase{"", 22},
                                           IntegerCase{"2 2", 22},
                                           IntegerCase{" 22", 22},
                                           IntegerCase{"12345678901234567890", 22},
                                           IntegerCase{"+", 22},
                                           IntegerCase{"-", 22},
                                           IntegerCase{"+-5", 22},
                                           IntegerCase{"1e3", 22},
                                           IntegerCase{"\u0663", 22}, // an Arabic-Indic digit
                                           IntegerCase{"+2222", 2222},
                                           IntegerCase{"-5", -5},
                                           IntegerCase{"0", 0},
                                           IntegerCase{"70000", 70000},
                                           IntegerCase{"9223372036854775807", std::numeric_limits<qint64>::max()},
                                           IntegerCase{"-9223372036854775808", std::numeric_limits<qint64>::min()},
                                           IntegerCase{"9223372036854775808", 22}));

TEST(ServerEditBindings, IntegersReadAsPlainDecimalText)
{
    EXPECT_EQ(ServerEditBindings::integerText(-5), u"-5"_s);
    EXPECT_EQ(ServerEditBindings::integerText(70000), u"70000"_s);
}

TEST(ServerEditBindings, OptionalTextIsAbsentOnlyWhenEmptyAndNeverTrimmed)
{
    EXPECT_EQ(ServerEditBindings::optionalText(QString()), std::nullopt);
    EXPECT_EQ(ServerEditBindings::optionalText(u" "_s), u" "_s);
    EXPECT_EQ(ServerEditBindings::optionalText(u" ~/.ssh/id \n"_s), u" ~/.ssh/id \n"_s);
    EXPECT_EQ(ServerEditBindings::optionalTextText(std::nullopt), QString());
    EXPECT_EQ(ServerEditBindings::optionalTextText(u" "_s), u" "_s);
}

TEST(ServerEditBindings, TagsAreCutAtCommasTrimmedAndEmptiesDropped)
{
    EXPECT_EQ(ServerEditBindings::list(u" h100 , , lab,,"_s), (QStringList{u"h100"_s, u"lab"_s}));
    EXPECT_EQ(ServerEditBindings::listText({u"h100"_s, u"lab"_s}), u"h100, lab"_s);
    EXPECT_EQ(ServerEditBindings::list(u"a,\n a ,\t"_s), (QStringList{u"a"_s, u"a"_s})) << "duplicates stay";
    EXPECT_TRUE(ServerEditBindings::list(QString()).isEmpty());
}

} // namespace
} // namespace kestrov
