#include "network/NetEndpoint.h"
#include "network/IPGeoEnricher.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrov;

namespace {

struct SplitCase {
    const char* raw;
    const char* host;
    std::optional<qint64> port;
};

class NetEndpointSplit : public ::testing::TestWithParam<SplitCase> { };

TEST_P(NetEndpointSplit, GivesHostAndPort)
{
    const SplitCase& c = GetParam();
    const QString raw = QString::fromUtf8(c.raw);
    const NetEndpoint::Split expected{QString::fromUtf8(c.host), c.port};
    EXPECT_EQ(NetEndpoint::split(raw), expected) << c.raw;
    EXPECT_EQ(NetEndpoint::host(raw), expected.host) << c.raw;
    EXPECT_EQ(NetEndpoint::port(raw), expected.port) << c.raw;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         NetEndpointSplit,
                         ::testing::Values(SplitCase{"10.0.0.5:22", "10.0.0.5", 22},
                                           SplitCase{"10.0.0.5", "10.0.0.5", std::nullopt},
                                           SplitCase{"host:abc", "host", std::nullopt},
                                           SplitCase{"host:", "host", std::nullopt},
                                           SplitCase{"host:99999", "host", 99999},
                                           SplitCase{"host:-1", "host", -1},
                                           SplitCase{"host:+22", "host", 22},
                                           SplitCase{"[fe80::1]:546", "fe80::1", 546},
                                           SplitCase{"[::1]", "::1", std::nullopt},
                                           SplitCase{"[::1]:", "::1", std::nullopt},
                                           SplitCase{"[::1]:x", "::1", std::nullopt},
                                           SplitCase{"[::1]22", "::1", std::nullopt},
                                           SplitCase{"[::1", "::1", std::nullopt},
                                           SplitCase{"[]:80", "", 80},
                                           SplitCase{"2001:db8::1", "2001:db8::1", std::nullopt},
                                           SplitCase{" \t10.0.0.5:22\t ", "10.0.0.5", 22},
                                           SplitCase{"\t [::1]:22 ", "::1", 22},
                                           // Line breaks are not blanks: the port no longer reads.
                                           SplitCase{"10.0.0.5:22\n", "10.0.0.5", std::nullopt},
                                           SplitCase{"", "", std::nullopt},
                                           SplitCase{" \t ", "", std::nullopt}));

struct RoutingCase {
    const char* raw;
    bool nonRoutable;
};

class NetEndpointRouting : public ::testing::TestWithParam<RoutingCase> { };

TEST_P(NetEndpointRouting, TellsPrivateAndSpecialHosts)
{
    EXPECT_EQ(NetEndpoint::isNonRoutable(QString::fromUtf8(GetParam().raw)), GetParam().nonRoutable) << GetParam().raw;
}

INSTANTIATE_TEST_SUITE_P(NonRoutable,
                         NetEndpointRouting,
                         ::testing::Values(RoutingCase{"", true},
                                           RoutingCase{"  ", true},
                                           RoutingCase{"::1", true},
                                           RoutingCase{"[::]:22", true},
                                           RoutingCase{"10.1.2.3:443", true},
                                           RoutingCase{"100.64.0.1", true},
                                           RoutingCase{"100.127.255.255", true},
                                           RoutingCase{"169.254.1.1", true},
                                           RoutingCase{"172.16.0.1", true},
                                           RoutingCase{"172.31.255.255", true},
                                           RoutingCase{"192.168.1.1", true},
                                           RoutingCase{"127.0.0.1", true},
                                           RoutingCase{"0.0.0.0", true},
                                           RoutingCase{"224.0.0.1", true},
                                           RoutingCase{"255.255.255.255", true},
                                           RoutingCase{"fe80::1", true},
                                           RoutingCase{"FE80::1", true},
                                           RoutingCase{"[febf::1]:22", true},
                                           RoutingCase{"fd00::1", true},
                                           RoutingCase{"fc00::", true},
                                           RoutingCase{"ff02::1", true},
                                           RoutingCase{"::ffff:198.51.100.7", true},
                                           // Dotted numbers are read 16 bits wide.
                                           RoutingCase{"10.0.0.999", true},
                                           RoutingCase{"10.0.0.65535", true}));

INSTANTIATE_TEST_SUITE_P(Routable,
                         NetEndpointRouting,
                         ::testing::Values(RoutingCase{"100.128.0.1", false},
                                           RoutingCase{"100.63.255.255", false},
                                           RoutingCase{"172.32.0.1", false},
                                           RoutingCase{"172.15.0.1", false},
                                           RoutingCase{"192.169.0.1", false},
                                           RoutingCase{"169.253.0.1", false},
                                           RoutingCase{"223.255.255.255", false},
                                           RoutingCase{"198.51.100.7", false},
                                           RoutingCase{"198.51.100.7:22", false},
                                           RoutingCase{"2001:db8::1", false},
                                           RoutingCase{"[fec0::1]:22", false},
                                           RoutingCase{"198.51.100", false},
                                           RoutingCase{"10.0.0.1.5", false},
                                           RoutingCase{"10.0.0.65536", false},
                                           RoutingCase{"10.0.x.1", false},
                                           RoutingCase{"example.org", false}));

struct ExtractCase {
    const char* token;
    std::optional<const char*> address;
};

class IPGeoEnricherExtract : public ::testing::TestWithParam<ExtractCase> { };

TEST_P(IPGeoEnricherExtract, TakesTheAddressBeforeTheFirstColon)
{
    const ExtractCase& c = GetParam();
    const std::optional<QString> expected
        = c.address ? std::optional<QString>(QString::fromUtf8(*c.address)) : std::nullopt;
    EXPECT_EQ(IPGeoEnricher::extractIPv4(QString::fromUtf8(c.token)), expected) << c.token;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         IPGeoEnricherExtract,
                         ::testing::Values(ExtractCase{"203.0.113.7:22", "203.0.113.7"},
                                           ExtractCase{"203.0.113.7", "203.0.113.7"},
                                           ExtractCase{"0.0.0.0:22:33", "0.0.0.0"},
                                           ExtractCase{"1..2.3.4", "1..2.3.4"},
                                           ExtractCase{"1.2.3.4.", "1.2.3.4."},
                                           ExtractCase{"[2001:db8::1]:22", std::nullopt},
                                           ExtractCase{"[1.2.3.4]:22", std::nullopt},
                                           ExtractCase{"::ffff:1.2.3.4", std::nullopt},
                                           ExtractCase{"1.2.3", std::nullopt},
                                           ExtractCase{"1.2.3.256", std::nullopt},
                                           ExtractCase{"1.2.3.4.5", std::nullopt},
                                           ExtractCase{"a.1.2.3.4", std::nullopt},
                                           ExtractCase{" 1.2.3.4", std::nullopt},
                                           ExtractCase{"", std::nullopt}));

struct PublicCase {
    const char* address;
    bool isPublic;
};

class IPGeoEnricherPublic : public ::testing::TestWithParam<PublicCase> { };

TEST_P(IPGeoEnricherPublic, TellsPublicFromPrivateAndSpecial)
{
    EXPECT_EQ(IPGeoEnricher::isPublicIPv4(QString::fromUtf8(GetParam().address)), GetParam().isPublic)
        << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         IPGeoEnricherPublic,
                         ::testing::Values(PublicCase{"198.51.100.7", true},
                                           PublicCase{"203.0.113.7", true},
                                           PublicCase{"100.63.0.1", true},
                                           PublicCase{"192.167.0.1", true},
                                           PublicCase{"223.255.255.255", true},
                                           PublicCase{"a.1.2.3.4", true},
                                           PublicCase{"10.0.0.1", false},
                                           PublicCase{"100.100.0.1", false},
                                           PublicCase{"127.0.0.1", false},
                                           PublicCase{"169.254.0.1", false},
                                           PublicCase{"172.20.0.1", false},
                                           PublicCase{"192.168.0.1", false},
                                           PublicCase{"224.0.0.1", false},
                                           PublicCase{"0.1.2.3", false},
                                           PublicCase{"1.2.3.999", false},
                                           PublicCase{"1.2.3.4.5", false},
                                           PublicCase{"1.2.3", false},
                                           PublicCase{"", false},
                                           PublicCase{"203.0.113.7:22", false}));

} // namespace
