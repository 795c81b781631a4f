#include "model/StableID.h"
#include "json/UUIDText.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct Vector {
    const char* key;
    const char* uuid;
};

class StableIDVectors : public ::testing::TestWithParam<Vector> { };

TEST_P(StableIDVectors, MatchesWorkedExample)
{
    EXPECT_EQ(uuidText(StableID::uuid(QString::fromUtf8(GetParam().key))), QLatin1StringView(GetParam().uuid));
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples,
                         StableIDVectors,
                         ::testing::Values(Vector{"", "CBF29CE4-8422-5325-9E37-79B97F4A7C15"},
                                           Vector{"abc", "E71FA219-0541-574B-8867-EDCB9754DBD7"}));

TEST(StableID, KeyIsTakenVerbatim)
{
    const QUuid base = StableID::uuid(QStringLiteral("server:ana@gpu1:22"));
    EXPECT_EQ(base, StableID::uuid(QStringLiteral("server:ana@gpu1:22")));
    EXPECT_NE(base, StableID::uuid(QStringLiteral("server:Ana@gpu1:22")));
    EXPECT_NE(base, StableID::uuid(QStringLiteral("server:ana@gpu1:22 ")));
}

TEST(StableID, NonAsciiKeysHashTheirUtf8Bytes)
{
    // "é" is the two bytes C3 A9: hashing them must differ from hashing the Latin-1 byte E9 alone.
    const QUuid accented = StableID::uuid(QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(accented, StableID::uuid(QString(QStringLiteral("caf")) + QChar(0x00E9)));
    EXPECT_NE(accented, StableID::uuid(QStringLiteral("cafe")));
}

TEST(StableID, EveryResultCarriesVersionFiveAndTheRfcVariant)
{
    for (const char* key : {"", "a", "abc", "run:X:/var/log/train.log", "alert:Y:GPU hot:gpu-0:"}) {
        const QString text = uuidText(StableID::uuid(QString::fromUtf8(key)));
        EXPECT_EQ(text[14], u'5') << key;
        EXPECT_TRUE(QStringLiteral("89AB").contains(text[19])) << key;
    }
}

} // namespace
