#include "network/NetworkFixtures.h"
#include "screens/network/ODNMRiskItem.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace network_test;

QStringList ips(const QList<ODNMRiskItem>& items)
{
    QStringList out;
    for (const ODNMRiskItem& item : items)
        out << item.ip;
    return out;
}

// The risk list over hosts built from a summary's sockets and sign-in sources, as the screen builds them.
TEST(ODNMRiskList, TheDetailLineOfOneEventAndOfSockets)
{
    const QList<ODNMHost> one = odnmBuildHosts({}, {ssh("e", "203.0.113.5", "failed", 5, 0.4)});
    EXPECT_EQ(odnmRiskItems(one).value(0).sub, "ssh ×5 over 1 event · unknown");

    NetworkConnectionStat labelled = socket("198.51.100.7:1", 0.2);
    labelled.asnLabel = "AS64500 Example";
    const QList<ODNMHost> three
        = odnmBuildHosts({labelled, socket("198.51.100.7:2", 0.2), socket("198.51.100.7:3", 0.2)}, {});
    EXPECT_EQ(odnmRiskItems(three).value(0).sub, "3 sockets · AS64500 Example");
    EXPECT_EQ(odnmRiskItems(odnmBuildHosts({labelled}, {})).value(0).sub, "1 socket · AS64500 Example");
}

TEST(ODNMRiskList, TiesGoByAttemptsThenByIdAndASeventhHostIsLeftOut)
{
    const QList<ODNMHost> attempts
        = odnmBuildHosts({}, {ssh("a", "203.0.113.1", "failed", 4, 0.7), ssh("b", "203.0.113.2", "failed", 9, 0.7)});
    EXPECT_EQ(ips(odnmRiskItems(attempts)), QStringList({"203.0.113.2", "203.0.113.1"}));

    QList<NetworkConnectionStat> sockets;
    for (const char* ip : {"198.51.100.7", "198.51.100.3", "198.51.100.5", "198.51.100.1", "198.51.100.6",
                           "198.51.100.2", "198.51.100.4"})
        sockets.append(socket(QString(ip) + ":443", 0.7));
    const QList<ODNMRiskItem> items = odnmRiskItems(odnmBuildHosts(sockets, {}));
    EXPECT_EQ(
        ips(items),
        QStringList({"198.51.100.1", "198.51.100.2", "198.51.100.3", "198.51.100.4", "198.51.100.5", "198.51.100.6"}));
}

} // namespace
} // namespace kestrov
