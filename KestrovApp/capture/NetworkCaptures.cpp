#include "NetworkCaptures.h"

#include "CaptureStage.h"
#include "design/surfaces/ODBackground.h"
#include "design/tokens/ODColor.h"
#include "screens/network/ODNMInterfacesCard.h"
#include "screens/network/ODNMLiveWireCard.h"
#include "screens/network/ODNMMapCanvas.h"
#include "screens/network/ODNMSSHHistogramCard.h"
#include "screens/network/ODNetworkScreen.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// A network summary of `hosts` remote hosts around the lab's first server at `moment`: sockets of every threat
// level, a few with long names, and SSH sign-in sources whose attempts grow by `grown`.
NetworkSummary busyNetwork(const QString& server, const QDateTime& moment, int hosts, qint64 grown)
{
    NetworkSummary summary;
    summary.serverName = server;
    summary.generatedAt = moment;
    summary.serverPublicIP = QStringLiteral("203.0.113.7");
    summary.summarySource = QStringLiteral("ssh-network-rules");
    summary.aiSummary = QStringLiteral("Two sources are guessing SSH passwords; one HTTPS peer scores high.");
    summary.totalRxBytes = 9'000'000'000 + grown * 40'000'000;
    summary.totalTxBytes = 2'000'000'000 + grown * 9'000'000;
    const QStringList countries{QStringLiteral("DE"), QStringLiteral("US"), QStringLiteral("NL"), QStringLiteral("JP")};
    const QStringList processes{QStringLiteral("python3"), QStringLiteral("sshd"), QStringLiteral("nginx"),
                                QStringLiteral("jupyter-lab")};
    const int attackers = 4;
    for (int i = 0; i < hosts - attackers; ++i) {
        NetworkConnectionStat socket;
        socket.protocolName = QStringLiteral("tcp");
        socket.state = QStringLiteral("ESTAB");
        socket.localAddress = QStringLiteral("10.0.0.5:") + QString::number(i % 5 == 0 ? 22 : 443);
        socket.remoteAddress = QStringLiteral("198.51.%1.%2:%3").arg(i / 40).arg(10 + i % 200).arg(40000 + i);
        socket.threatScore = (i * 37 % 100) / 100.0 * (i % 3 == 0 ? 1.0 : 0.45);
        socket.direction = i % 4 == 0 ? QStringLiteral("in") : QStringLiteral("out");
        if (i % 3 != 2)
            socket.processName = processes[i % processes.size()];
        socket.countryCode = countries[i % countries.size()];
        if (i == 7)
            socket.asnLabel = QStringLiteral("AS64500 A Very Long Example Transit Network Name GmbH & Co. KG");
        summary.connections.append(socket);
    }
    const QStringList types{QStringLiteral("failed"), QStringLiteral("invalid_user"), QStringLiteral("failed"),
                            QStringLiteral("success")};
    for (int i = 0; i < attackers; ++i) {
        SSHAuthEvent event;
        event.id = QStringLiteral("ssh-") + QString::number(i);
        event.type = types[i];
        event.remoteIP = QStringLiteral("203.0.113.") + QString::number(40 + i);
        event.user = i == 1 ? QStringLiteral("<b>admin</b>") : QStringLiteral("root");
        event.port = 22;
        event.attemptCount = 10 + 7 * i + (i < 3 ? grown : 0);
        event.threatScore = 0.65 + 0.1 * i;
        event.countryCode = countries[i % countries.size()];
        event.firstSeen = moment.addSecs(-60 * (12 + 4 * i));
        event.lastSeen = moment.addSecs(-20 * i);
        summary.sshEvents.append(event);
    }
    const auto interface = [grown](const char* name, qint64 rx, qint64 tx, qint64 pace) {
        NetworkInterfaceStat stat;
        stat.name = QString::fromLatin1(name);
        stat.rxBytes = rx + grown * pace;
        stat.txBytes = tx + grown * pace / 5;
        return stat;
    };
    summary.interfaces = {interface("eth0", 8'000'000'000, 1'900'000'000, 40'000'000),
                          interface("ib0", 900'000'000, 90'000'000, 2'000'000),
                          interface("docker0", 50'000, 40'000, 900), interface("lo", 5'000, 5'000, 0)};
    return summary;
}

// The busy network with what the inspector's views show: insights, an agent's analysis, a host of a sign-in source
// and a socket, country names and raw log lines (one of them markup, which shows as it is).
NetworkSummary inspectedNetwork(const QString& server, const QDateTime& moment)
{
    NetworkSummary summary = busyNetwork(server, moment, 60, 6);
    summary.aiSummary = QStringLiteral("Two sources are guessing SSH passwords against root and admin; one of them "
                                       "also holds a live socket. One HTTPS peer in a transit network scores high, "
                                       "the rest of the traffic matches the lab's usual pattern.");
    const auto insight = [](const QString& id, AlertSeverity severity, const QString& title) {
        return NetworkInsight{id, severity, title, QStringLiteral("detail")};
    };
    summary.insights = {insight(QStringLiteral("a"), AlertSeverity::critical, QStringLiteral("Brute force on root")),
                        insight(QStringLiteral("b"), AlertSeverity::warning, QStringLiteral("Unowned socket on 22")),
                        insight(QStringLiteral("c"), AlertSeverity::info, QStringLiteral("60 remote hosts")),
                        insight(QStringLiteral("d"), AlertSeverity::info, QStringLiteral("Egress steady")),
                        insight(QStringLiteral("e"), AlertSeverity::info, QStringLiteral("never shown"))};
    for (SSHAuthEvent& event : summary.sshEvents) {
        event.countryName = event.countryCode == u"DE" ? QStringLiteral("Germany") : QStringLiteral("United States");
        event.asnLabel = QStringLiteral("AS64500 Example Hosting");
        event.firstSeen = moment.addSecs(-3600);
        event.rawLine = QStringLiteral("Dec 15 01:12:09 kestrov-lab sshd[4242]: Failed password for ") + event.user
            + QStringLiteral(" from ") + event.remoteIP + QStringLiteral(" port 51234 ssh2");
    }
    NetworkConnectionStat socket;
    socket.protocolName = QStringLiteral("tcp");
    socket.state = QStringLiteral("ESTAB");
    socket.localAddress = QStringLiteral("10.0.0.5:22");
    socket.remoteAddress = QStringLiteral("203.0.113.41:50022");
    socket.direction = QStringLiteral("in");
    socket.countryCode = QStringLiteral("US");
    summary.connections.append(socket);
    PacketThreatAnalysis analysis;
    analysis.connectionKey = QStringLiteral("tcp-198.51.0.17:40007-10.0.0.5:443");
    analysis.ipRangeInfo = QStringLiteral("198.51.0.0/16 · transit");
    analysis.reasoning = QStringLiteral("TLS sessions every 30 s with the same small payload: a beacon pattern rather "
                                        "than a browser or a package mirror.");
    summary.packetAnalyses = {analysis};
    return summary;
}

// Bottom cards of the network screen side by side on the backdrop: wide, narrow, small and tiny (its panel alone).
QWidget* networkCardsPage(CaptureStage& stage, const std::function<QWidget*()>& make)
{
    static QPointer<ODBackground> backdrop;
    delete backdrop;
    backdrop = new ODBackground(stage.preferences());
    backdrop->setClock([] { return CaptureStage::moment(); });
    backdrop->resize(980, 200);
    const QList<QRect> places{QRect(20, 20, 400, 160), QRect(440, 20, 230, 120), QRect(690, 20, 180, 90),
                              QRect(890, 20, 60, 40)};
    for (const QRect& place : places) {
        QWidget* card = make();
        card->setParent(backdrop.data());
        card->setGeometry(place);
    }
    return backdrop.data();
}

QList<ODLogLine> liveWireLines()
{
    const QList<std::pair<QString, QColor>> texts{
        {QStringLiteral("+ tcp 203.0.113.41:50022 → :22 (no process) ESTAB"), ODColor::red},
        {QStringLiteral("ssh invalid_user <b>admin</b> from 203.0.113.41 ×31"), ODColor::red},
        {QStringLiteral("− tcp 198.51.0.17:40007 closed"), ODColor::textFaint},
        {QStringLiteral("+ tcp 198.51.1.64:443 nginx ESTAB"), ODColor::amber},
        {QStringLiteral("ssh failed root from 203.0.113.40 ×16"), ODColor::amber},
        {QStringLiteral("ssh success alice from 203.0.113.43 ×1"), ODColor::green},
        {QStringLiteral("+ tcp 198.51.1.58:443 python3 ESTAB"), ODColor::teal},
        {QStringLiteral("+ tcp 198.51.1.55:22 sshd ESTAB"), ODColor::teal},
    };
    QList<ODLogLine> lines;
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.append({QStringLiteral("w") + QString::number(i),
                      CaptureStage::moment().addSecs(-7 * i).toString(QStringLiteral("HH:mm:ss")), texts[i].first,
                      texts[i].second});
    return lines;
}

// Thirty minutes of sign-ins: two bursts of guessing, a few invalid users and an accepted sign-in now and then.
QList<ODNMSSHBin> histogramBins()
{
    QList<ODNMSSHBin> bins(30);
    for (int i = 0; i < 30; ++i) {
        bins[i].failed = (i >= 8 && i < 14) ? 3 + (i - 8) * 2 : (i >= 22 ? i - 20 : 0);
        bins[i].invalid = i % 5 == 0 ? 2 : (i == 25 ? 16 : 0);
        bins[i].success = i % 9 == 4 ? 1 : 0;
    }
    return bins;
}

ODNMInterfacesValue interfacesValue()
{
    const auto interface = [](const char* name, qint64 rx, qint64 tx) {
        NetworkInterfaceStat stat;
        stat.name = QString::fromLatin1(name);
        stat.rxBytes = rx;
        stat.txBytes = tx;
        return stat;
    };
    return {{interface("eth0", 9'000'000'000, 2'000'000'000), interface("ib0-very-long-infiniband-name", 4'000'000, 1),
             interface("docker0", 900'000, 800'000), interface("lo", 5'000, 5'000), interface("wlan0", 0, 0)},
            {{"eth0", 3'145'728}, {"ib0-very-long-infiniband-name", 48'000}, {"docker0", 0.6}},
            {{"eth0", 640'000}, {"ib0-very-long-infiniband-name", 1'200}},
            9'004'905'000,
            2'000'805'001};
}

} // namespace

QList<ScreenCapture> networkCaptures()
{
    // The network screen alone over a backdrop of the given size, after `contexts` in turn.
    const auto page = [](CaptureStage& stage, QSize size, const QList<ODStageContext>& contexts,
                         const std::function<void(ODNetworkScreen&)>& act) -> QWidget* {
        // The page lives until the next picture of this kind; the last one is left to the end of the process
        // rather than to the destruction of statics, which comes after the application and its clocks are gone.
        static QPointer<ODBackground> backdrop;
        delete backdrop;
        backdrop = new ODBackground(stage.preferences());
        backdrop->setClock([] { return CaptureStage::moment(); });
        backdrop->resize(size);
        auto* column = new QVBoxLayout(backdrop.data());
        column->setContentsMargins(0, 0, 0, 0);
        auto* screen = new ODNetworkScreen({stage.store(), stage.preferences(), [](AppSection) {}});
        // The second summary lands two seconds after the first.
        screen->setClock([] { return CaptureStage::moment().addMSecs(2300); });
        column->addWidget(screen);
        for (const ODStageContext& context : contexts)
            screen->setStageContext(context);
        // The frame a third of a second later: the meteors of the second summary are half-way to the hub.
        screen->setClock([] { return CaptureStage::moment().addMSecs(2650); });
        backdrop->resize(size);
        column->activate();
        screen->canvas()->grab();
        if (act)
            act(*screen);
        return backdrop.data();
    };
    const auto busy = [](CaptureStage& stage, int hosts) {
        const ODStageContext lab{stage.store().snapshot(), {}};
        const QString server = lab.snapshot.servers.value(0).name;
        ODStageContext first = lab;
        ODStageContext second = lab;
        first.snapshot.networkSummaries = {busyNetwork(server, CaptureStage::moment(), hosts, 0),
                                           busyNetwork(QStringLiteral("gpu-lab-b"), CaptureStage::moment(), 3, 0)};
        second.snapshot.networkSummaries
            = {busyNetwork(server, CaptureStage::moment().addSecs(2), hosts, 6),
               busyNetwork(QStringLiteral("gpu-lab-b"), CaptureStage::moment().addSecs(2), 3, 0)};
        return QList<ODStageContext>{first, second};
    };
    // Hovers the riskiest labelled socket host and selects the first attacker.
    const auto hoverAndSelect = [](ODNetworkScreen& screen) {
        const std::optional<ODNMMapLayout> layout = screen.canvas()->drawnLayout();
        if (!layout)
            return;
        const ODNMNode* hovered = nullptr;
        const ODNMNode* attacker = nullptr;
        for (const ODNMNode& node : layout->nodes) {
            if (node.isAttacker && !attacker)
                attacker = &node;
            if (!node.isAttacker && node.label && (!hovered || node.score > hovered->score))
                hovered = &node;
        }
        if (attacker)
            screen.setSelectedID(attacker->id);
        if (hovered) {
            QMouseEvent move(QEvent::MouseMove, hovered->point, hovered->point, Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(screen.canvas(), &move);
        }
    };
    const auto inspectorPage = [](const auto& page, CaptureStage& stage, const std::optional<QString>& selection) {
        ODStageContext context{stage.store().snapshot(), {}};
        context.snapshot.networkSummaries
            = {inspectedNetwork(context.snapshot.servers.value(0).name, CaptureStage::moment())};
        return page(stage, stage.window().size(), {context},
                    [selection](ODNetworkScreen& screen) { screen.setSelectedID(selection); });
    };
    return {
        {QStringLiteral("screen-network-busy"),
         [page, busy, hoverAndSelect](CaptureStage& stage) {
             return page(stage, stage.window().size(), busy(stage, 60), hoverAndSelect);
         }},
        {QStringLiteral("screen-network-small"),
         [page, busy, hoverAndSelect](CaptureStage& stage) {
             return page(stage, QSize(1080, 700), busy(stage, 24), hoverAndSelect);
         }},
        {QStringLiteral("screen-network-empty"),
         [page](CaptureStage& stage) {
             ODStageContext empty;
             empty.snapshot.timestamp = CaptureStage::moment();
             return page(stage, stage.window().size(), {empty}, {});
         }},
        // The inspector's four views over one summary: nothing selected, a host of a sign-in source and a socket,
        // a socket with the agent's analysis, a sign-in source.
        {QStringLiteral("screen-network-inspector-summary"),
         [page, inspectorPage](CaptureStage& stage) { return inspectorPage(page, stage, std::nullopt); }},
        {QStringLiteral("screen-network-inspector-host"),
         [page, inspectorPage](CaptureStage& stage) {
             return inspectorPage(page, stage, QStringLiteral("host-203.0.113.41"));
         }},
        {QStringLiteral("screen-network-inspector-connection"),
         [page, inspectorPage](CaptureStage& stage) {
             return inspectorPage(page, stage, QStringLiteral("host-198.51.0.17"));
         }},
        {QStringLiteral("screen-network-inspector-ssh"),
         [page, inspectorPage](CaptureStage& stage) {
             return inspectorPage(page, stage, QStringLiteral("host-203.0.113.40"));
         }},
        // The sign-in histogram and the interfaces card at the same sizes: the small one all quiet.
        {QStringLiteral("views-network-ssh-histogram"),
         [](CaptureStage& stage) {
             int made = 0;
             return networkCardsPage(stage, [&made] {
                 auto* card = new ODNMSSHHistogramCard;
                 card->setBins(made++ == 2 ? QList<ODNMSSHBin>(30) : histogramBins());
                 return card;
             });
         }},
        {QStringLiteral("views-network-interfaces"),
         [](CaptureStage& stage) {
             int made = 0;
             return networkCardsPage(stage, [&made] {
                 auto* card = new ODNMInterfacesCard;
                 card->setValue(made++ == 2 ? ODNMInterfacesValue{} : interfacesValue());
                 return card;
             });
         }},
        // The live wire card wide and narrow with lines, small and tiny without.
        {QStringLiteral("views-network-live-wire"),
         [](CaptureStage& stage) {
             int made = 0;
             return networkCardsPage(stage, [&made] {
                 auto* card = new ODNMLiveWireCard;
                 if (made++ < 2)
                     card->setLines(liveWireLines());
                 return card;
             });
         }},
    };
}

} // namespace kestrov
