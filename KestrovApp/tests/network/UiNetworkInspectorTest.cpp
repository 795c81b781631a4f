#include "network/NetworkFixtures.h"
#include "screens/network/ODNMCapsule.h"
#include "screens/network/ODNMClearButton.h"
#include "screens/network/ODNMDetailPanel.h"
#include "screens/network/ODNMEvidenceRow.h"
#include "screens/network/ODNMPacketCard.h"
#include "screens/network/ODNMRiskRow.h"
#include "screens/network/ODNMSelectionHeader.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace network_test;

const QString hostile = "<b>x</b><img src=file:///etc/passwd>";

// The inspector alone, following its own selection requests as the screen does.
class UiNetworkInspector : public ::testing::Test {
protected:
    UiNetworkInspector()
    {
        QObject::connect(&inspector, &ODNMInspector::selectRequested, &inspector, [this](const QString& id) {
            selected = id;
            apply();
        });
        QObject::connect(&inspector, &ODNMInspector::clearRequested, &inspector, [this] {
            selected.reset();
            apply();
        });
        inspector.setClock([] { return at(0); });
        inspector.resize(340, 900);
    }

    void show(const NetworkSummary& shown, QList<ODNMHost> hostList = {})
    {
        current = shown;
        hosts = hostList.isEmpty() ? odnmBuildHosts(shown.connections, shown.sshEvents) : std::move(hostList);
        apply();
        inspector.show();
        QCoreApplication::processEvents();
    }

    void apply() { inspector.setInput(current, hosts, selected); }

    QList<ODNMRiskRow*> riskRows() const { return inspector.findChildren<ODNMRiskRow*>(); }

    template <class T>
    T* child(const char* name) const
    {
        return inspector.findChild<T*>(QString::fromLatin1(name));
    }

    ODNMInspector inspector;
    NetworkSummary current;
    QList<ODNMHost> hosts;
    std::optional<QString> selected;
};

NetworkSummary fiveHosts()
{
    return summary("lab", 0,
                   {socket("198.51.100.1:443", 0.7), socket("203.0.113.2:22", 0.2), socket("198.51.100.3:1", 0.1),
                    socket("198.51.100.3:2", 0.1)},
                   {ssh("one", "203.0.113.1", "failed", 9, 0.8), ssh("two", "203.0.113.2", "invalid_user", 3, 0.5)});
}

TEST_F(UiNetworkInspector, ARiskRowClickedSelectsItsHostAndClearReturns)
{
    show(fiveHosts());
    ASSERT_EQ(inspector.detail(), ODNMInspectorDetail::summary);
    const QList<ODNMRiskRow*> rows = riskRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]->item().id, "host-203.0.113.1");
    QTest::mouseClick(rows[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(selected, "host-198.51.100.1");
    EXPECT_EQ(inspector.detail(), ODNMInspectorDetail::connection);
    EXPECT_TRUE(child<QWidget>("network-inspector-connection-view"));
    EXPECT_TRUE(riskRows().isEmpty());

    ASSERT_TRUE(inspector.clearButton()->isVisible());
    inspector.clearButton()->click();
    EXPECT_EQ(inspector.detail(), ODNMInspectorDetail::summary);
    EXPECT_EQ(riskRows().size(), 4);
}

TEST_F(UiNetworkInspector, SpaceOnARiskRowSelectsItsHost)
{
    show(fiveHosts());
    ODNMRiskRow* row = riskRows().value(0);
    ASSERT_TRUE(row);
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(selected, "host-203.0.113.1");
    EXPECT_EQ(inspector.detail(), ODNMInspectorDetail::ssh);
}

TEST_F(UiNetworkInspector, WithoutScoredHostsSaysSo)
{
    show(summary("lab", 0));
    EXPECT_TRUE(riskRows().isEmpty());
    ASSERT_TRUE(child<QLabel>("network-risk-empty"));
    EXPECT_EQ(child<QLabel>("network-risk-empty")->text(), "No scored connections yet.");
    EXPECT_FALSE(child<QWidget>("network-insight-chips"));
}

struct ViewCase {
    const char* host;
    const char* view;
    int evidenceRows;
    bool card;
};

class UiNetworkInspectorViews : public UiNetworkInspector, public testing::WithParamInterface<ViewCase> { };

TEST_P(UiNetworkInspectorViews, EachHostShowsItsView)
{
    ODNMHost neither;
    neither.id = "host-neither";
    neither.ip = "192.0.2.99";
    QList<ODNMHost> all = odnmBuildHosts(fiveHosts().connections, fiveHosts().sshEvents);
    all.append(neither);
    selected = QString::fromLatin1(GetParam().host);
    show(fiveHosts(), all);
    EXPECT_TRUE(child<QWidget>(GetParam().view)) << GetParam().view;
    EXPECT_EQ(inspector.findChildren<ODNMEvidenceRow*>().size(), GetParam().evidenceRows);
    EXPECT_EQ(inspector.findChildren<ODNMPacketCard*>().size(), GetParam().card ? 1 : 0);
    ASSERT_TRUE(child<ODNMSelectionHeader>("network-selection-header"));
    EXPECT_TRUE(inspector.clearButton()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Hosts,
                         UiNetworkInspectorViews,
                         testing::Values(ViewCase{"host-198.51.100.1", "network-inspector-connection-view", 0, true},
                                         ViewCase{"host-203.0.113.1", "network-inspector-ssh-view", 0, true},
                                         ViewCase{"host-203.0.113.2", "network-inspector-host-view", 2, true},
                                         ViewCase{"host-198.51.100.3", "network-inspector-host-view", 2, true},
                                         ViewCase{"host-neither", "network-inspector-host-view", 0, false}));

TEST_F(UiNetworkInspector, OutsideTextShowsLiterally)
{
    SSHAuthEvent event = ssh("e", "203.0.113.5", "failed", 3, 0.4);
    event.user = hostile;
    event.rawLine = hostile;
    event.asnLabel = hostile;
    NetworkSummary shown = summary("lab", 0, {}, {event});
    shown.aiSummary = hostile;
    selected = "host-203.0.113.5";
    show(shown);
    ASSERT_EQ(inspector.detail(), ODNMInspectorDetail::ssh);
    auto* raw = child<QLabel>("network-raw-line");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->text(), hostile);
    EXPECT_EQ(raw->textFormat(), Qt::PlainText);
    ASSERT_TRUE(child<ODNMPacketCard>("network-packet-card"));
    EXPECT_EQ(child<ODNMPacketCard>("network-packet-card")->range(), hostile);
    EXPECT_TRUE(child<QLabel>("network-packet-reasoning")->text().contains(hostile));
    EXPECT_EQ(child<QLabel>("network-packet-reasoning")->textFormat(), Qt::PlainText);
    EXPECT_EQ(child<ODNMCapsule>("network-username-chip")->value().text, hostile + " ×3");
    EXPECT_EQ(child<ODNMSelectionHeader>("network-selection-header")->value().asn, hostile);

    selected.reset();
    apply();
    auto* text = child<QLabel>("network-inspector-summary");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), hostile);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
}

TEST_F(UiNetworkInspector, LongOutsideTextNeverWidensTheColumn)
{
    SSHAuthEvent event = ssh("e", "203.0.113.5", "failed", 3, 0.4);
    event.asnLabel = "AS64500 " + QString(120, u'N');
    event.rawLine = "sshd[1]: " + QString(300, u'x');
    NetworkConnectionStat socket = network_test::socket("203.0.113.5:50000", 0.2);
    socket.asnLabel = event.asnLabel;
    const NetworkSummary shown = summary("lab", 0, {socket}, {event});
    for (const QString& id : {QString("host-203.0.113.5")}) {
        selected = id;
        show(shown);
        QCoreApplication::processEvents();
        const int viewport = inspector.scrollArea()->viewport()->width();
        EXPECT_LE(inspector.scrollArea()->widget()->width(), viewport);
    }
    event.asnLabel.reset();
    show(summary("lab", 0, {}, {event}));
    QCoreApplication::processEvents();
    ASSERT_EQ(inspector.detail(), ODNMInspectorDetail::ssh);
    EXPECT_LE(inspector.scrollArea()->widget()->width(), inspector.scrollArea()->viewport()->width());
}

} // namespace
} // namespace kestrov
