#include "LabCopilotCaptures.h"

#include "CaptureStage.h"
#include "screens/legacy/labcopilot/ActionConfirmCard.h"
#include "screens/legacy/labcopilot/LabCopilotView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace kestrov {

namespace {

const QString question = QStringLiteral("Who's hogging GPU 2?");
const QString answerText = QStringLiteral(
    "GPU 2 on gpu-lab-a is held by pid 48213 (tremon): a notebook kernel holding 38 GB of VRAM at 0% "
    "utilisation for the last 6 hours.\n\nThe vLLM server on quarn is stopped, so nothing serves the lab's model "
    "right now.\nACTION: kill_process | server=gpu-lab-a | pid=48213 | owner=tremon | label=Free GPU 2\n"
    "ACTION: start_vllm | server=quarn | label=Start the lab's model server");

// The stand-in gateway: its model list, and one streamed answer for every question.
class CaptureGateway : public QObject {
public:
    explicit CaptureGateway(QObject* parent)
        : QObject(parent)
        , m_server(new QTcpServer(this))
    {
        m_server->listen(QHostAddress::LocalHost, 0);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { answer(*socket); });
            }
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server->serverPort())); }

private:
    static void answer(QTcpSocket& socket)
    {
        QByteArray request = socket.property("request").toByteArray() + socket.readAll();
        socket.setProperty("request", request);
        const qsizetype head = request.indexOf("\r\n\r\n");
        if (head < 0)
            return;
        QByteArray body;
        if (request.startsWith("GET")) {
            body = R"({"data":[{"id":"claude-quarn-whiterabbitneo-70b"},{"id":"sonnet"}]})";
        } else {
            const qsizetype length = request.indexOf("Content-Length: ") >= 0
                ? request.mid(request.indexOf("Content-Length: ") + 16).split('\r').first().toLongLong()
                : 0;
            if (request.size() < head + 4 + length)
                return;
            for (const QString& piece : answerText.split(u' ')) {
                const QJsonObject delta{{QStringLiteral("content"), piece + u' '}};
                const QJsonObject chunk{
                    {QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("delta"), delta}}}}};
                body += "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
            }
            body += "data: [DONE]\n\n";
        }
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\nConnection: close\r\n\r\n" + body);
        socket.disconnectFromHost();
    }

    QTcpServer* m_server;
};

void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QWidget* labCopilot(CaptureStage& stage, bool answered)
{
    static std::unique_ptr<LabCopilotView> view;
    static QTemporaryDir dir;
    view.reset();
    LabCopilotGateway gateway;
    gateway.envPath = dir.filePath(answered ? QStringLiteral("gateway.env") : QStringLiteral("missing.env"));
    if (answered) {
        QFile env(gateway.envPath);
        if (env.open(QIODevice::WriteOnly))
            env.write("GATEWAY_MASTER_KEY=capture-key\n");
    }
    auto* stand = new CaptureGateway(nullptr);
    gateway.base = stand->base();
    view = std::make_unique<LabCopilotView>(stage.store(), gateway, [] { return CaptureStage::moment(); });
    stand->setParent(view.get());
    view->resize(720, 680);
    view->show();
    LabCopilotService& service = view->service();
    waitUntil([&] { return service.gatewayStatus().state != LabCopilotService::GatewayStatus::State::unknown; });
    if (answered) {
        service.send(question, stage.store().visibleSnapshot());
        waitUntil([&] { return !service.isStreaming(); });
        waitUntil([&] { return view->cards().size() == 2; });
        if (view->cards().size() == 2) {
            view->cards().last()->confirmButton()->click();
            waitUntil([&] { return service.pendingActions().last().confirmed; });
        }
        QCoreApplication::processEvents();
    }
    return view.get();
}

} // namespace

QList<ScreenCapture> labCopilotCaptures()
{
    return {
        {QStringLiteral("legacy-lab-copilot"), [](CaptureStage& stage) { return labCopilot(stage, true); }},
        {QStringLiteral("legacy-lab-copilot-welcome"), [](CaptureStage& stage) { return labCopilot(stage, false); }},
    };
}

} // namespace kestrov
