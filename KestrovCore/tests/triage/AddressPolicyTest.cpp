#include "triage/address/AddressPolicy.h"

#include <QString>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct ReachCase {
    const char* address;
    bool reachable;
};

void PrintTo(const ReachCase& c, std::ostream* out)
{
    *out << c.address;
}

class GloballyReachable : public ::testing::TestWithParam<ReachCase> { };

TEST_P(GloballyReachable, OnlyAddressesTheInternetRoutesLeaveThisMachine)
{
    const ReachCase& c = GetParam();
    const QString address = QString::fromLatin1(c.address);
    EXPECT_EQ(TriageAddress::isGloballyReachable(address), c.reachable);
    EXPECT_EQ(TriageAddress::globallyReachablePolicy()(address), c.reachable);
    // The triage clients take the IPv4 part of the same rule.
    const bool v4 = TriageAddress::strictIPv4(address).has_value();
    EXPECT_EQ(TriageAddress::isProbeablePublicIPv4(address), v4 && c.reachable);
    EXPECT_EQ(TriageAddress::publicIPv4Policy()(address), v4 && c.reachable);
}

INSTANTIATE_TEST_SUITE_P(IPv4,
                         GloballyReachable,
                         ::testing::Values(ReachCase{"8.8.8.8", true},
                                           ReachCase{"1.1.1.1", true},
                                           ReachCase{"192.0.1.255", true},
                                           ReachCase{"192.0.3.0", true},
                                           ReachCase{"198.17.255.255", true},
                                           ReachCase{"198.20.0.0", true},
                                           ReachCase{"203.0.112.255", true},
                                           ReachCase{"223.255.255.255", true},
                                           ReachCase{"0.1.2.3", false},
                                           ReachCase{"10.0.0.5", false},
                                           ReachCase{"100.64.0.1", false},
                                           ReachCase{"127.0.0.1", false},
                                           ReachCase{"169.254.1.1", false},
                                           ReachCase{"172.16.0.1", false},
                                           ReachCase{"172.31.255.255", false},
                                           ReachCase{"192.0.0.9", false},
                                           ReachCase{"192.0.2.44", false},
                                           ReachCase{"192.88.99.1", false},
                                           ReachCase{"192.168.1.1", false},
                                           ReachCase{"198.18.0.1", false},
                                           ReachCase{"198.19.255.255", false},
                                           ReachCase{"198.51.100.23", false},
                                           ReachCase{"203.0.113.9", false},
                                           ReachCase{"224.0.0.1", false},
                                           ReachCase{"240.0.0.1", false},
                                           ReachCase{"255.255.255.255", false}));

INSTANTIATE_TEST_SUITE_P(IPv6,
                         GloballyReachable,
                         ::testing::Values(ReachCase{"2606:4700:4700::1111", true},
                                           ReachCase{"2a00:1450:4001:80b::200e", true},
                                           ReachCase{"2001:200::1", true},
                                           ReachCase{"2002:0808:0808::1", true},
                                           ReachCase{"::", false},
                                           ReachCase{"::1", false},
                                           ReachCase{"::ffff:8.8.8.8", false},
                                           ReachCase{"64:ff9b::808:808", false},
                                           ReachCase{"100::1", false},
                                           ReachCase{"2001::1", false},
                                           ReachCase{"2001:2::1", false},
                                           ReachCase{"2001:db8::7", false},
                                           ReachCase{"2002:c000:0201::1", false},
                                           ReachCase{"2002:0a00:0001::1", false},
                                           ReachCase{"3fff::1", false},
                                           ReachCase{"5f00::1", false},
                                           ReachCase{"fc00::1", false},
                                           ReachCase{"fd12:3456::1", false},
                                           ReachCase{"fe80::1", false},
                                           ReachCase{"febf::1", false},
                                           ReachCase{"fec0::1", false},
                                           ReachCase{"ff02::1", false}));

INSTANTIATE_TEST_SUITE_P(NotAnAddress,
                         GloballyReachable,
                         ::testing::Values(ReachCase{"", false},
                                           ReachCase{"example.net", false},
                                           ReachCase{"8.8.8.8.example", false},
                                           ReachCase{"a.8.8.8.8", false},
                                           ReachCase{"08.8.8.8", false},
                                           ReachCase{"8.8.8.8:53", false},
                                           ReachCase{"[2606:4700:4700::1111]", false},
                                           ReachCase{"2606:4700:4700::1111%eth0", false},
                                           ReachCase{" 8.8.8.8", false}));

} // namespace
