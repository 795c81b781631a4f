#include "network/AddressText.h"

#include <QString>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct NumberCase {
    const char* text;
    std::optional<quint32> value;
};

class AddressTextDecimal : public ::testing::TestWithParam<NumberCase> { };

// A sign is allowed, but a negative number does not fit an unsigned reading.
TEST_P(AddressTextDecimal, ReadsWholeUnsignedNumbers)
{
    EXPECT_EQ(AddressText::readDecimal32(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         AddressTextDecimal,
                         ::testing::Values(NumberCase{"0", 0u},
                                           NumberCase{"+7", 7u},
                                           NumberCase{"-0", 0u},
                                           NumberCase{"007", 7u},
                                           NumberCase{"4294967295", 0xFFFFFFFFu},
                                           NumberCase{"-1", std::nullopt},
                                           NumberCase{"4294967296", std::nullopt},
                                           NumberCase{"99999999999999999999999", std::nullopt},
                                           NumberCase{"", std::nullopt},
                                           NumberCase{"+", std::nullopt},
                                           NumberCase{" 1", std::nullopt},
                                           NumberCase{"1a", std::nullopt},
                                           NumberCase{"\xD9\xA3", std::nullopt}));

class AddressTextGroup : public ::testing::TestWithParam<NumberCase> { };

TEST_P(AddressTextGroup, ReadsTheFirstIPv6GroupAsHex)
{
    EXPECT_EQ(AddressText::firstGroupHex16(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         AddressTextGroup,
                         ::testing::Values(NumberCase{"fe80::1", 0xFE80u},
                                           NumberCase{"FF02::1", 0xFF02u},
                                           NumberCase{"::ffff:1.2.3.4", 0xFFFFu},
                                           NumberCase{"-0::1", 0u},
                                           NumberCase{"10000::1", std::nullopt},
                                           NumberCase{"-1::1", std::nullopt},
                                           NumberCase{"fg::1", std::nullopt},
                                           NumberCase{"", std::nullopt}));

} // namespace
