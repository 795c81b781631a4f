#include "OlderViewCaptures.h"

#include "CapturePages.h"
#include "CaptureStage.h"
#include "config/GatewayConfig.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "registry/ServiceRegistry.h"
#include "screens/legacy/UnknownPortsDisclosure.h"
#include "screens/legacy/logreader/LogReaderWindow.h"
#include "screens/legacy/logreader/SeverityBar.h"
#include "screens/legacy/services/ServiceRowView.h"
#include "screens/legacy/services/ServiceToastView.h"
#include "views/SectionPanel.h"
#include "views/WebPagePreview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPromise>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kestrov {

namespace {

QWidget* listBlock(const QStringList& rows)
{
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& row : rows) {
        auto* label = new QLabel(row);
        label->setTextFormat(Qt::PlainText);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ODColor::textSecondary);
        label->setPalette(palette);
        layout->addWidget(label);
    }
    return block;
}

// Two cards side by side that line up, a card as tall as its content, and long titles.
QWidget* showSectionPanels(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {960, 520});
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(40, 30, 40, 40);
    grid->setSpacing(28);
    grid->addWidget(
        new SectionPanel(QStringLiteral("Students"), QStringLiteral("Who used the lab this week"), true,
                         listBlock({QStringLiteral("alice  ·  3 jobs  ·  41 GB"),
                                    QStringLiteral("bob  ·  1 job  ·  12 GB"), QStringLiteral("carol  ·  idle")})),
        0, 0);
    grid->addWidget(new SectionPanel(QStringLiteral("GPU availability forecast"),
                                     QStringLiteral("Free GPUs over the next hours"), true,
                                     listBlock({QStringLiteral("Now: 5 of 16 free")})),
                    0, 1);
    grid->addWidget(
        new SectionPanel(QStringLiteral("a very long section title that cannot fit on one line of this card"),
                         QStringLiteral("A subtitle that runs over more than two lines is cut after the "
                                        "second one, with an ellipsis at its end, so that the header keeps "
                                        "its height whatever the text says about the section below it"),
                         false, listBlock({QStringLiteral("Content as tall as it needs")})),
        1, 0, Qt::AlignTop);
    grid->addWidget(new SectionPanel(QStringLiteral("Queue"), QStringLiteral("Pending jobs"), false,
                                     listBlock({QStringLiteral("none")})),
                    1, 1, Qt::AlignTop);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return &window;
}

// Answers every request of a preview with `result`, or never when there is none.
WebPageWebView::Fetch fixedFetch(std::optional<HttpResult> result)
{
    auto pending = std::make_shared<QPromise<HttpResult>>();
    return [result, pending](const HttpRequest&) {
        if (!result) {
            pending->start();
            return pending->future();
        }
        QPromise<HttpResult> promise;
        promise.start();
        promise.addResult(*result);
        promise.finish();
        return promise.future();
    };
}

HttpResult pageAnswer(const QByteArray& body)
{
    return HttpResponse{.status = 200, .headers = {{"Content-Type", "text/html"}}, .body = body};
}

// The preview in each of its states, side by side.
QWidget* showWebPagePreviews(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {1140, 620});
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(20);
    const QByteArray page = "<h1>JupyterHub</h1><p>Sign in with your lab account to reach your notebooks.</p>"
                            "<ul><li>Lab servers: gpu1, gpu2</li><li>Help: lab-admins</li></ul>";
    const std::pair<QString, std::optional<HttpResult>> previews[] = {
        {QStringLiteral("203.0.113.9"), std::nullopt},
        {QStringLiteral("203.0.113.10:8000"), pageAnswer(page)},
        {QStringLiteral("[2001:db8::7]"), pageAnswer({})},
        {QStringLiteral("198.51.100.23"),
         std::unexpected(HttpTransportError::network(QStringLiteral("Connection refused")))},
        {QStringLiteral("gpu-node.lab.example"), std::nullopt},
        {QStringLiteral("192.0.2.44"), std::unexpected(HttpTransportError::timedOut())},
    };
    int index = 0;
    for (const auto& [ip, answer] : previews) {
        // The fetch is scripted and sends nothing, so the documentation addresses may pass.
        auto* preview = new WebPagePreview(ip, false, fixedFetch(answer), [](QStringView) { return true; });
        preview->setMinimumSize(340, 260);
        grid->addWidget(preview, index / 3, index % 3);
        ++index;
    }
    return &window;
}

// Listening ports of a busy lab server: long commands, a multi-line probe, a user "0" and a bare port.
QList<DiscoveredService> unknownPorts()
{
    const auto port = [](qint64 number, const QString& proc, std::optional<QString> command,
                         std::optional<QString> user, std::optional<QString> probe) {
        return DiscoveredService{number, proc, number * 3, std::nullopt, command, user, probe};
    };
    return {
        port(8000, QStringLiteral("python3"),
             QStringLiteral("python3 -m vllm.entrypoints.openai.api_server --model /scratch/models/"
                            "Qwen2.5-72B-Instruct-AWQ --tensor-parallel-size 4 --port 8000"),
             QStringLiteral("nerith"), QStringLiteral("HTTP 200")),
        port(6006, QStringLiteral("tensorboard"), std::nullopt, QStringLiteral("0"),
             QStringLiteral("HTTP/1.1 200 OK\nServer: TensorBoard/2.16\nContent-Type: text/html")),
        port(8888, QStringLiteral("jupyter-lab"), QStringLiteral("jupyter-lab --no-browser --port 8888"),
             QStringLiteral("kolbe"), std::nullopt),
        port(41234, {}, std::nullopt, std::nullopt, std::nullopt),
        port(11434, QStringLiteral("ollama"), QStringLiteral("ollama serve"), QStringLiteral("ollama"), std::nullopt),
    };
}

// The unknown-ports list before a run, during one, with labels of every confidence, and after a failed run that
// kept the earlier labels. Its classifier is scripted; nothing is sent.
QWidget* showUnknownPorts(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {1040, 560});
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(24);
    using Outcome = PortClassifierClient::Outcome;
    using Classification = PortClassifierClient::Classification;
    const auto answering = [](Outcome outcome) -> UnknownPortsDisclosure::Classify {
        return [outcome](const QList<DiscoveredService>&) {
            QPromise<Outcome> promise;
            promise.start();
            promise.addResult(outcome);
            promise.finish();
            return promise.future();
        };
    };
    const PortClassifierClient::Classifications labels{
        {8000,
         Classification{8000, "inference", "vLLM OpenAI-compatible server for Qwen2.5-72B-Instruct-AWQ", "HIGH",
                        "vllm.entrypoints.openai.api_server in the command line"}},
        {6006, Classification{6006, "dashboard", "TensorBoard", "Medium", "Server header names TensorBoard"}},
        {8888, Classification{8888, "notebook", "JupyterLab", "low", "jupyter-lab with --no-browser"}},
        {41234, Classification{41234, "unknown", "Unidentified listener", "maybe", "no process, no banner"}},
    };
    auto* fresh = new UnknownPortsDisclosure(unknownPorts(), answering(Outcome(labels)));
    auto pending = std::make_shared<QPromise<Outcome>>();
    auto* running = new UnknownPortsDisclosure(unknownPorts(), [pending](const QList<DiscoveredService>&) {
        pending->start();
        return pending->future();
    });
    running->runClassification();
    auto* labelled = new UnknownPortsDisclosure(unknownPorts(), answering(Outcome(labels)), true, labels);
    const PortClassifierClient::ClassifyError failure{PortClassifierClient::ClassifyError::Kind::aiOutputUnparseable,
                                                      {},
                                                      0,
                                                      {},
                                                      {},
                                                      QStringLiteral("the model answered in prose instead of JSON, "
                                                                     "twice, and the preview was cut"),
                                                      QStringLiteral("Sure! Port 8000 looks like")};
    auto* failed = new UnknownPortsDisclosure(unknownPorts(), answering(std::unexpected(failure)), true, labels);
    failed->runClassification();
    grid->addWidget(fresh, 0, 0, Qt::AlignTop);
    grid->addWidget(running, 0, 1, Qt::AlignTop);
    grid->addWidget(labelled, 1, 0, Qt::AlignTop);
    grid->addWidget(failed, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return &window;
}

// The older services panel: a row of each state (up with a link and the last action's lines, the gateway with its
// model chip, one in flight with live lines, down with an error, undecided, a discovered service with a long name
// and nothing to do), an error toast and a success toast. Nothing here runs: every press goes nowhere.
QWidget* showServicesPanel(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {640, 720});
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, SystemPalette::windowBackground);
    window.setPalette(palette);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);

    const QList<Service> builtins = ServiceRegistry::builtins(GatewayConfig::defaults(), std::nullopt);
    const auto service = [&](const QString& id) {
        const auto found = std::ranges::find(builtins, id, &Service::id);
        return found == builtins.end() ? Service{} : *found;
    };
    using State = ServiceStatus::State;
    const auto status = [](State state, std::optional<QString> summary, std::optional<QString> error) {
        return ServiceStatus{state, std::move(summary), std::move(error)};
    };
    const auto add = [&](const ServiceRow& row, bool inFlight, const QStringList& lines,
                         std::optional<ServiceRowView::GatewayPicker> picker = std::nullopt) {
        column->addWidget(new ServiceRowView(row, inFlight, lines, std::move(picker), {}, {}));
    };

    add({service(QStringLiteral("sondrel")), status(State::up, QStringLiteral("1,284 turns"), std::nullopt)}, false,
        {QStringLiteral("launchctl kickstart -k gui/501/com.orvane.sondrel"),
         QStringLiteral("sondrel listening on 127.0.0.1:8767 (pid 4711, 12 workers, cache /Users/nerith/Library/"
                        "Caches/sondrel/turns.sqlite)")});
    const QList<GatewayModel> models{
        {QStringLiteral("claude-quarn-kimi-dev-72b"), GatewayModelGroup::quarn, QStringLiteral("quarn-kimi-dev-72b")},
        {QStringLiteral("qwen2.5-coder:7b"), GatewayModelGroup::ollama, QStringLiteral("qwen2.5-coder:7b")},
        {QStringLiteral("sonnet"), GatewayModelGroup::anthropic, QStringLiteral("sonnet")},
    };
    add({service(QStringLiteral("gateway")), status(State::up, std::nullopt, std::nullopt)}, false, {},
        ServiceRowView::GatewayPicker{models, QStringLiteral("claude-quarn-kimi-dev-72b"), {}});
    QStringList live;
    for (int i = 1; i <= 11; ++i)
        live << QStringLiteral("[%1/11] systemctl --user restart quarn-agent.service: waiting for unit").arg(i);
    add({service(QStringLiteral("quarn-agent")), status(State::up, QStringLiteral("active"), std::nullopt)}, true,
        live);
    add({service(QStringLiteral("sondrel")),
         status(State::down, std::nullopt, QStringLiteral("Could not connect to the server."))},
        false, {});
    add({service(QStringLiteral("vllm")),
         status(State::unknown,
                QStringLiteral("<b>no snapshot</b> yet — the lab server's status document has not "
                               "arrived, so vLLM's state is not known"),
                QStringLiteral("no snapshot"))},
        false, {});
    Service discovered;
    discovered.id = QStringLiteral("11434-ollama-serve-with-a-very-long-process-name-0");
    discovered.displayName = QStringLiteral("ollama-serve-with-a-very-long-process-name");
    discovered.kind = Service::Kind::discovered(discovered.id);
    discovered.iconSymbol = QStringLiteral("circle.hexagongrid");
    add({discovered, status(State::down, QStringLiteral("port 11434"), std::nullopt)}, false, {});

    column->addSpacing(12);
    column->addWidget(new ServiceToastView(
        {QStringLiteral("Stop sondrel failed: launchctl exited with status 3 (\"Could not find service "
                        "com.orvane.sondrel in domain for user gui: 501\"). The job may already be gone; "
                        "check the service manager's list and try again."),
         true},
        {}));
    column->addWidget(new ServiceToastView({QStringLiteral("Restarted quarn-agent"), false}, {}));
    column->addStretch(1);
    return &window;
}

// The log inspector's parts: severity bars at a quarter, empty, full and over the total, and the digest's chips.
QWidget* showLogReaderParts(CaptureStage& stage)
{
    QWidget& window = viewsWindow(stage, {520, 260});
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, SystemPalette::windowBackground);
    window.setPalette(palette);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(new InsightChip(QStringLiteral("errors"), 3, SystemPalette::red));
    chips->addWidget(new InsightChip(QStringLiteral("warnings"), 12, SystemPalette::orange));
    chips->addWidget(new InsightChip(QStringLiteral("starts"), 1, SystemPalette::blue));
    column->addLayout(chips);
    column->addWidget(new SeverityBar(QStringLiteral("error"), 3, 12, SystemPalette::red));
    column->addWidget(new SeverityBar(QStringLiteral("warn"), 0, 12, SystemPalette::orange));
    column->addWidget(new SeverityBar(QStringLiteral("start"), 12, 12, SystemPalette::blue));
    column->addWidget(new SeverityBar(QStringLiteral("info"), 40, 12, SystemPalette::green));
    column->addWidget(new SeverityBar(QStringLiteral("none"), 4, 0, SystemPalette::gray));
    column->addStretch(1);
    return &window;
}

} // namespace

// The older shared views, which no screen shows yet.
QList<ScreenCapture> olderViewCaptures()
{
    return {
        {QStringLiteral("views-section-panels"), showSectionPanels},
        {QStringLiteral("views-web-page-preview-states"), showWebPagePreviews},
        {QStringLiteral("legacy-unknown-ports"), showUnknownPorts},
    };
}

QList<ScreenCapture> servicesPanelCaptures()
{
    return {
        {QStringLiteral("legacy-services-panel"), showServicesPanel},
        {QStringLiteral("legacy-log-reader-parts"), showLogReaderParts},
    };
}

} // namespace kestrov
