#include "views/WebPageAddress.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct AddressCase {
    const char* ip;
    bool isHTTPS;
    const char* url; // nullptr: no URL, nothing is sent
};

class WebPageAddressTest : public testing::TestWithParam<AddressCase> { };

TEST_P(WebPageAddressTest, BuildsTheURLFromAnIPAddressOnly)
{
    const AddressCase& c = GetParam();
    const std::optional<QUrl> url = WebPageAddress::url(QString::fromUtf8(c.ip), c.isHTTPS);
    if (!c.url) {
        EXPECT_FALSE(url) << url->toString().toStdString();
        return;
    }
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(), QString::fromUtf8(c.url));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         WebPageAddressTest,
                         testing::Values(AddressCase{"203.0.113.9", false, "http://203.0.113.9/"},
                                         AddressCase{"203.0.113.9", true, "https://203.0.113.9/"},
                                         AddressCase{"127.0.0.1:8080", false, "http://127.0.0.1:8080/"},
                                         AddressCase{"[2001:db8::1]", true, "https://[2001:db8::1]/"},
                                         AddressCase{"[::1]:8443", true, "https://[::1]:8443/"},
                                         // A host name, or anything that would move the target, sends nothing.
                                         AddressCase{"example.org", false, nullptr},
                                         AddressCase{"user@203.0.113.9", false, nullptr},
                                         AddressCase{"203.0.113.9@evil.example", false, nullptr},
                                         AddressCase{"203.0.113.9/admin", false, nullptr},
                                         AddressCase{"203.0.113.9#x", false, nullptr},
                                         AddressCase{"203.0.113.9?q", false, nullptr},
                                         AddressCase{" 203.0.113.9", false, nullptr},
                                         AddressCase{"203.0.113.9\n", false, nullptr},
                                         AddressCase{"", false, nullptr},
                                         // Only the plain dotted quad, and IPv6 only in brackets and without a zone.
                                         AddressCase{"010.0.0.1", false, nullptr},
                                         AddressCase{"127.1", false, nullptr},
                                         AddressCase{"256.1.1.1", false, nullptr},
                                         AddressCase{"2001:db8::1", false, nullptr},
                                         AddressCase{"[203.0.113.9]", false, nullptr},
                                         AddressCase{"[fe80::1%eth0]", false, nullptr},
                                         AddressCase{"[::1]x", false, nullptr},
                                         // Ports are decimal numbers from 1 to 65535, written plainly.
                                         AddressCase{"127.0.0.1:", false, nullptr},
                                         AddressCase{"127.0.0.1:0", false, nullptr},
                                         AddressCase{"127.0.0.1:65536", false, nullptr},
                                         AddressCase{"127.0.0.1:080", false, nullptr},
                                         AddressCase{"127.0.0.1:+80", false, nullptr},
                                         AddressCase{"127.0.0.1:80x", false, nullptr}));

TEST(WebPageAddress, TextKeepsTheAddressAsGiven)
{
    EXPECT_EQ(WebPageAddress::text(u"203.0.113.9", false), QStringLiteral("http://203.0.113.9/"));
    EXPECT_EQ(WebPageAddress::text(u"[::1]:8443", true), QStringLiteral("https://[::1]:8443/"));
    EXPECT_EQ(WebPageAddress::text(u"not an address", true), QStringLiteral("https://not an address/"));
}

} // namespace
