#include "network/IPGeoClassifier.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrov;

namespace {

std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

struct GeoCase {
    const char* endpoint;
    const char* label;
    const char* cc = nullptr;
    const char* name = nullptr;
    std::optional<double> lat{};
    std::optional<double> lon{};
};

class IPGeoClassification : public ::testing::TestWithParam<GeoCase> { };

TEST_P(IPGeoClassification, FirstMatchingBlockWins)
{
    const GeoCase& c = GetParam();
    const IPGeoClassifier::Geo expected{text(c.cc), text(c.name), QString::fromUtf8(c.label), c.lat, c.lon};
    EXPECT_EQ(classifyRemoteAddr(QString::fromUtf8(c.endpoint)), expected) << c.endpoint;
    EXPECT_EQ(IPGeoClassifier::classify(QString::fromUtf8(c.endpoint)), expected) << c.endpoint;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         IPGeoClassification,
                         ::testing::Values(
                             // 1.1.1.0/24 stands before 1.0.0.0/8 and wins although the wider
                             // block also holds it.
                             GeoCase{"1.1.1.1:53", "Cloudflare DNS", "US", "United States", 37.8, -122.4},
                             GeoCase{"1.2.3.4", "APNIC", "CN", "China", 39.9, 116.4},
                             GeoCase{"1.2.x.3.4", "APNIC", "CN", "China", 39.9, 116.4},
                             GeoCase{"127.0.0.53:53", "Loopback"},
                             GeoCase{"10.1.2.3:22", "Private LAN"},
                             GeoCase{"172.31.255.255", "Private LAN"},
                             GeoCase{"100.100.1.1", "CGNAT / Tailscale"},
                             GeoCase{"169.254.10.1:68", "Link-local"},
                             GeoCase{"185.220.101.4", "Tor exit node", "DE", "Germany", 51.2, 10.5},
                             GeoCase{"66.223.255.255:443", "Tor exit node", "US", "United States", 38.9, -77.0},
                             GeoCase{"104.31.255.255", "Cloudflare CDN", "US", "United States", 37.8, -122.4},
                             GeoCase{"175.45.179.1", "STAR-KP", "KP", "North Korea", 39.0, 125.8},
                             GeoCase{"76.1.1.1", "AT&T Broadband", "US", "United States", 40.0, -95.0},
                             GeoCase{"66.240.223.255", "Shodan Scanner", "US", "United States", 37.8, -97.8},
                             // Just outside a block, and outside the table.
                             GeoCase{"104.32.0.0", "Public IP"},
                             GeoCase{"172.32.0.1", "Public IP"},
                             GeoCase{"175.45.180.1", "Public IP"},
                             GeoCase{"203.0.113.9:443", "Public IP"},
                             // No readable IPv4 candidate.
                             GeoCase{"127.0.0.1:631", "Unknown"},
                             GeoCase{"0.0.0.0:22", "Unknown"},
                             GeoCase{"[2001:db8::1]:22", "Unknown"},
                             GeoCase{"fe80::1", "Unknown"},
                             GeoCase{"192.168.1.300", "Unknown"},
                             GeoCase{"1.2.3", "Unknown"},
                             GeoCase{"", "Unknown"}));

struct CandidateCase {
    const char* endpoint;
    const char* candidate;
};

class IPGeoCandidate : public ::testing::TestWithParam<CandidateCase> { };

// The collector's rule checks nothing beyond the three excluded texts; the table lookup rejects the
// rest.
TEST_P(IPGeoCandidate, TakesTheFirstPieceBetweenColons)
{
    EXPECT_EQ(geoCandidateIPv4(QString::fromUtf8(GetParam().endpoint)), text(GetParam().candidate))
        << GetParam().endpoint;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         IPGeoCandidate,
                         ::testing::Values(CandidateCase{"10.0.0.5:22", "10.0.0.5"},
                                           CandidateCase{"127.0.0.2:22", "127.0.0.2"},
                                           CandidateCase{"[2001:db8::1]:22", "2001"},
                                           CandidateCase{"::1", "1"},
                                           CandidateCase{"[10.0.0.5]:22", "10.0.0.5]"},
                                           CandidateCase{"[[10.0.0.5", "[10.0.0.5"},
                                           CandidateCase{"1.2.3", "1.2.3"},
                                           CandidateCase{"0.0.0.0:22", nullptr},
                                           CandidateCase{"127.0.0.1", nullptr},
                                           CandidateCase{"[127.0.0.1]", "127.0.0.1]"},
                                           CandidateCase{":::", nullptr},
                                           CandidateCase{"", nullptr}));

struct UInt32Case {
    const char* dotted;
    std::optional<quint32> value;
};

class IPGeoUInt32 : public ::testing::TestWithParam<UInt32Case> { };

TEST_P(IPGeoUInt32, ReadsFourOctetsBigEndian)
{
    EXPECT_EQ(ipv4ToUInt32(QString::fromUtf8(GetParam().dotted)), GetParam().value) << GetParam().dotted;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         IPGeoUInt32,
                         ::testing::Values(UInt32Case{"1.2.3.4", 0x01020304u},
                                           UInt32Case{"255.255.255.255", 0xFFFFFFFFu},
                                           UInt32Case{"0.0.0.0", 0u},
                                           UInt32Case{"1.2.x.3.4", 0x01020304u},
                                           UInt32Case{"1..2.3.4", 0x01020304u},
                                           UInt32Case{"1.2.3", std::nullopt},
                                           UInt32Case{"1.2.3.4.5", std::nullopt},
                                           UInt32Case{"1.2.3.256", std::nullopt},
                                           UInt32Case{"1.2.3.4294967296", std::nullopt},
                                           UInt32Case{"", std::nullopt}));

struct CIDRCase {
    const char* cidr;
    std::optional<CIDRBlock> block;
};

class IPGeoCIDR : public ::testing::TestWithParam<CIDRCase> { };

TEST_P(IPGeoCIDR, CompilesBaseAndMask)
{
    EXPECT_EQ(compileCIDR(QString::fromUtf8(GetParam().cidr)), GetParam().block) << GetParam().cidr;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         IPGeoCIDR,
                         ::testing::Values(CIDRCase{"10.0.0.0/8", CIDRBlock{0x0A000000u, 0xFF000000u}},
                                           CIDRCase{"10.1.2.3/8", CIDRBlock{0x0A000000u, 0xFF000000u}},
                                           CIDRCase{"172.16.0.0/12", CIDRBlock{0xAC100000u, 0xFFF00000u}},
                                           CIDRCase{"1.2.3.4/32", CIDRBlock{0x01020304u, 0xFFFFFFFFu}},
                                           CIDRCase{"1.2.3.4/0", CIDRBlock{0u, 0u}},
                                           CIDRCase{"//1.2.3.4//24", CIDRBlock{0x01020300u, 0xFFFFFF00u}},
                                           CIDRCase{"1.2.3.4/33", std::nullopt},
                                           CIDRCase{"1.2.3.4/-1", std::nullopt},
                                           CIDRCase{"1.2.3.4/x", std::nullopt},
                                           CIDRCase{"1.2.3.4", std::nullopt},
                                           CIDRCase{"1.2.3.4/8/9", std::nullopt},
                                           CIDRCase{"1.2.3/8", std::nullopt}));

TEST(IPGeoTable, CompilesEveryRowInOrder)
{
    const QList<CompiledGeoRow>& rows = compiledCIDRs();
    ASSERT_EQ(rows.size(), 75);
    EXPECT_EQ(rows.front().geo.label, u"Loopback");
    EXPECT_EQ(rows.front().block, (CIDRBlock{0x7F000000u, 0xFF000000u}));
    EXPECT_EQ(rows.back().geo.label, u"Shodan Scanner");
    EXPECT_EQ(rows.back().block, (CIDRBlock{0x42F0C000u, 0xFFFFE000u})); // 66.240.192.0/19
}

} // namespace
