#include "design/tokens/ODFont.h"
#include "network/NetworkFixtures.h"
#include "screens/network/ODNMCapsule.h"
#include "screens/network/ODNMClearButton.h"
#include "screens/network/ODNMDetailPanel.h"
#include "screens/network/ODNMEvidenceRow.h"
#include "screens/network/ODNMGaugeRow.h"
#include "screens/network/ODNMPacketCard.h"
#include "screens/network/ODNMRiskRow.h"
#include "screens/network/ODNMSelectionHeader.h"
#include "views/LineLimitedText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    // The view keeps its parts from pass to pass and hides those without content.
    auto* chips = child<QWidget>("network-insight-chips");
    EXPECT_FALSE(chips && chips->isVisibleTo(&inspector));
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
    const QList<ODNMPacketCard*> cards = inspector.findChildren<ODNMPacketCard*>();
    EXPECT_EQ(std::ranges::count_if(cards, [&](const ODNMPacketCard* card) { return card->isVisibleTo(&inspector); }),
              GetParam().card ? 1 : 0);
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
    // The prose is drawn by LineLimitedText, which sets text only as plain text.
    auto* raw = child<LineLimitedText>("network-raw-line");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->text(), hostile);
    ASSERT_TRUE(child<ODNMPacketCard>("network-packet-card"));
    EXPECT_EQ(child<ODNMPacketCard>("network-packet-card")->range(), hostile);
    ASSERT_TRUE(child<LineLimitedText>("network-packet-reasoning"));
    EXPECT_TRUE(child<LineLimitedText>("network-packet-reasoning")->text().contains(hostile));
    EXPECT_EQ(child<ODNMCapsule>("network-username-chip")->value().text, hostile + " ×3");
    EXPECT_EQ(child<ODNMSelectionHeader>("network-selection-header")->value().asn, hostile);

    selected.reset();
    apply();
    auto* text = child<LineLimitedText>("network-inspector-summary");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), hostile);
}

// The inspector's prose keeps its line spacing: the summary text 8.125, the packet reasoning 7.2, the log line
// 5.5 between lines.
TEST_F(UiNetworkInspector, TheProseHasItsLineSpacing)
{
    SSHAuthEvent event = ssh("e", "203.0.113.5", "failed", 3, 0.4);
    event.rawLine = "sshd[1]: Failed password for root from 203.0.113.5 port 50022 ssh2";
    NetworkSummary shown = summary("lab", 0, {}, {event});
    shown.aiSummary = "Two sockets and a sign-in source seen in this pass.";
    show(shown);
    ASSERT_TRUE(child<LineLimitedText>("network-inspector-summary"));
    EXPECT_DOUBLE_EQ(child<LineLimitedText>("network-inspector-summary")->extraLineSpacing(), 8.125);
    selected = "host-203.0.113.5";
    apply();
    ASSERT_EQ(inspector.detail(), ODNMInspectorDetail::ssh);
    ASSERT_TRUE(child<LineLimitedText>("network-packet-reasoning"));
    EXPECT_DOUBLE_EQ(child<LineLimitedText>("network-packet-reasoning")->extraLineSpacing(), 7.2);
    ASSERT_TRUE(child<LineLimitedText>("network-raw-line"));
    EXPECT_DOUBLE_EQ(child<LineLimitedText>("network-raw-line")->extraLineSpacing(), 5.5);
}

// A pass that keeps the view's kind and host updates what is shown in place: the reader's scroll position and
// focus stay, and a new score glides the gauge. Each case is one of the four views.
struct InPlaceCase {
    const char* name;
    std::optional<QString> host;
    ODNMInspectorDetail detail;
};

class UiNetworkInspectorInPlace : public UiNetworkInspector, public testing::WithParamInterface<InPlaceCase> { };

// Many hosts with sockets and sign-ins, so that every view is taller than the inspector; `pass` moves the scores.
NetworkSummary crowded(int pass)
{
    QList<NetworkConnectionStat> sockets;
    QList<SSHAuthEvent> signIns;
    for (int i = 1; i <= 8; ++i) {
        sockets << socket(QString("198.51.100.%1:443").arg(i), 0.1 * i - 0.05 * pass);
        sockets << socket(QString("203.0.113.2:%1").arg(40000 + i), 0.3 + 0.05 * pass);
        signIns << ssh(QString("s%1").arg(i), "203.0.113.2", i % 2 ? "failed" : "invalid_user", i + pass,
                       0.2 + 0.1 * pass);
    }
    signIns << ssh("lone", "203.0.113.9", "failed", 4 + pass, 0.2 + 0.3 * pass);
    sockets << socket("192.0.2.7:8443", 0.2 + 0.3 * pass);
    NetworkSummary shown = summary("lab", pass * 2, sockets, signIns);
    shown.aiSummary = QString("Pass %1 of the lab's network. ").arg(pass).repeated(12);
    return shown;
}

TEST_P(UiNetworkInspectorInPlace, APassKeepsTheViewItsScrollAndFocus)
{
    inspector.resize(340, 260);
    selected = GetParam().host;
    show(crowded(1));
    ASSERT_EQ(inspector.detail(), GetParam().detail) << GetParam().name;
    QWidget* content = inspector.scrollArea()->widget();
    QScrollBar* bar = inspector.scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40) << GetParam().name << ": the view is taller than the inspector";
    bar->setValue(40);
    // The riskiest socket host, listed in both passes.
    QPointer<ODNMRiskRow> focused;
    for (ODNMRiskRow* row : riskRows()) {
        if (row->item().id == "host-198.51.100.8")
            focused = row;
    }
    if (focused)
        focused->setFocus();
    auto* gauge = child<ODNMGaugeRow>("network-gauge-row");
    const double before = gauge ? gauge->shownFraction() : 0;

    show(crowded(2));
    EXPECT_EQ(inspector.scrollArea()->widget(), content) << GetParam().name;
    EXPECT_EQ(bar->value(), 40) << GetParam().name;
    if (GetParam().detail == ODNMInspectorDetail::summary) {
        ASSERT_TRUE(focused) << "the focused row's host is still listed";
        EXPECT_EQ(inspector.focusWidget(), focused.data());
    } else {
        ASSERT_EQ(child<ODNMGaugeRow>("network-gauge-row"), gauge);
        const double target = NetworkDetailFigures::gaugeFraction(gauge->value().score);
        ASSERT_NE(target, before);
        const double now = gauge->shownFraction();
        EXPECT_TRUE(now != target && std::abs(now - before) < std::abs(target - before))
            << GetParam().name << ": the ring glides from " << before << " toward " << target << ", at " << now;
    }
}

INSTANTIATE_TEST_SUITE_P(Views,
                         UiNetworkInspectorInPlace,
                         testing::Values(InPlaceCase{"summary", std::nullopt, ODNMInspectorDetail::summary},
                                         InPlaceCase{"host", QString("host-203.0.113.2"), ODNMInspectorDetail::host},
                                         InPlaceCase{"connection", QString("host-192.0.2.7"),
                                                     ODNMInspectorDetail::connection},
                                         InPlaceCase{"ssh", QString("host-203.0.113.9"), ODNMInspectorDetail::ssh}),
                         [](const testing::TestParamInfo<InPlaceCase>& info) { return std::string(info.param.name); });

// Another host, or the same host seen as another kind, starts a fresh view from the top.
TEST_F(UiNetworkInspector, AnotherHostStartsAFreshViewAtTheTop)
{
    inspector.resize(340, 260);
    selected = "host-203.0.113.2";
    show(crowded(1));
    QWidget* content = inspector.scrollArea()->widget();
    inspector.scrollArea()->verticalScrollBar()->setValue(40);
    selected = "host-198.51.100.1";
    apply();
    QCoreApplication::processEvents();
    EXPECT_NE(inspector.scrollArea()->widget(), content);
    EXPECT_EQ(inspector.scrollArea()->verticalScrollBar()->value(), 0);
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

// The selected host's address is never cut: at its own size when it fits, smaller beside a wide badge, and at the
// smallest size wrapped onto further lines, each within the width.
struct AddressCase {
    const char* ip;
    qreal width;
    int lines; // 0: two or more
    bool ownSize;
};

class UiNetworkInspectorAddress : public testing::TestWithParam<AddressCase> { };

TEST_P(UiNetworkInspectorAddress, IsNeverCut)
{
    const AddressCase c = GetParam();
    const ODNMSelectionHeader::AddressLines address = ODNMSelectionHeader::addressLines(c.ip, c.width);
    EXPECT_EQ(address.lines.join(QString()), QString(c.ip));
    if (c.lines == 0)
        EXPECT_GE(address.lines.size(), 2) << c.ip << " in " << c.width;
    else
        EXPECT_EQ(address.lines.size(), c.lines) << c.ip << " in " << c.width;
    const QFontMetricsF metrics(address.font);
    for (const QString& line : address.lines)
        EXPECT_LE(metrics.horizontalAdvance(line), std::max(c.width, metrics.horizontalAdvance(line.left(1))))
            << line.toStdString();
    const qreal size = address.font.pixelSize() > 0 ? address.font.pixelSize() : address.font.pointSizeF() * 96 / 72;
    if (c.ownSize)
        EXPECT_NEAR(size, ODNMSelectionHeader::addressSize, 0.5);
    else
        EXPECT_LT(size, ODNMSelectionHeader::addressSize - 0.5);
    EXPECT_GE(size, ODNMSelectionHeader::smallestAddress - 0.5);
}

INSTANTIATE_TEST_SUITE_P(Widths,
                         UiNetworkInspectorAddress,
                         testing::Values(AddressCase{"203.0.113.41", 400, 1, true},
                                         AddressCase{"203.0.113.41", 110, 1, false},
                                         AddressCase{"2001:db8:85a3::8a2e:370:7334", 110, 0, false},
                                         AddressCase{"203.0.113.41", 4, 12, false}));

// In the host view beside its badge, the whole address is drawn and the header grows for a wrapped one.
TEST_F(UiNetworkInspector, TheHostHeaderShowsTheWholeAddress)
{
    inspector.resize(306, 700);
    for (const QString& ip : {QString("203.0.113.41"), QString("2001:db8:85a3:1234:5678:8a2e:370:7334")}) {
        selected = "host-" + ip;
        show(summary("lab", 0, {socket("[" + ip + "]:50000", 0.42), socket("[" + ip + "]:50001", 0.1)},
                     {ssh("a", ip, "failed", 9, 0.4), ssh("b", ip, "invalid_user", 3, 0.4)}));
        ASSERT_EQ(inspector.detail(), ODNMInspectorDetail::host) << ip.toStdString();
        auto* header = child<ODNMSelectionHeader>("network-selection-header");
        ASSERT_TRUE(header);
        const ODNMSelectionHeader::AddressLines address
            = ODNMSelectionHeader::addressLines(header->value().ip, header->addressWidth(header->width()));
        EXPECT_EQ(address.lines.join(QString()), header->value().ip);
        EXPECT_TRUE(QTest::qWaitFor([&] { return header->height() >= header->heightForWidth(header->width()); }, 2000))
            << "the header is " << header->height() << " high for " << address.lines.size() << " lines";
    }
}

// The host's network and its socket's addresses are read whole in the inspector's narrow column: the network's line
// wraps below the badge, and a detail too wide beside its evidence's lead goes below it, wrapped.
TEST_F(UiNetworkInspector, TheHostsNetworkAndItsSocketsAddressesAreNeverCut)
{
    inspector.resize(306, 700);
    NetworkConnectionStat socket = network_test::socket("203.0.113.41:22", 0.9, QStringLiteral("inbound"), std::nullopt,
                                                        QStringLiteral("ESTAB"), QStringLiteral("10.0.0.12:50022"));
    socket.countryCode = QStringLiteral("US");
    socket.countryName = QStringLiteral("United States");
    socket.asnLabel = QStringLiteral("AS64500 Example Hosting");
    SSHAuthEvent event = ssh("a", "203.0.113.41", "invalid_user", 23, 0.6);
    event.user = QStringLiteral("backup-operator");
    selected = QStringLiteral("host-203.0.113.41");
    show(summary("lab", 0, {socket}, {event}));
    ASSERT_EQ(inspector.detail(), ODNMInspectorDetail::host);
    QCoreApplication::processEvents();

    const auto whole = [](const QStringList& lines) { return lines.join(QString()).remove(u' '); };
    auto* header = child<ODNMSelectionHeader>("network-selection-header");
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->value().asn.contains(u"AS64500 Example Hosting"));
    const QStringList subtitle = header->subtitleLines(header->width());
    EXPECT_EQ(whole(subtitle), QString(header->value().subtitle()).remove(u' '));
    for (const QString& line : subtitle)
        EXPECT_LE(QFontMetricsF(ODFont::title(12, QFont::Medium)).horizontalAdvance(line), header->width())
            << line.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return header->height() >= header->heightForWidth(header->width()); }, 2000));

    const QList<ODNMEvidenceRow*> rows = inspector.findChildren<ODNMEvidenceRow*>();
    ASSERT_GE(rows.size(), 2);
    bool sawTheSocket = false;
    for (ODNMEvidenceRow* row : rows) {
        SCOPED_TRACE(row->value().detail.toStdString());
        sawTheSocket = sawTheSocket || row->value().detail.contains(u"10.0.0.12:50022");
        const ODNMEvidenceRow::DetailLines detail = row->detailLines(row->width());
        EXPECT_EQ(whole(detail.lines), QString(row->value().detail).remove(u' '));
        for (const QString& line : detail.lines)
            EXPECT_LE(QFontMetricsF(ODFont::mono(10)).horizontalAdvance(line), row->width() - 22) << line.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return row->height() >= row->heightForWidth(row->width()); }, 2000));
    }
    EXPECT_TRUE(sawTheSocket);
}

} // namespace
} // namespace kestrov
