// Prints what a streamed piece of a Lab Copilot answer costs in its window (offscreen), over a stand-in gateway on
// loopback, with a transcript of 200 messages above the answer:
//   copilot_piece_ms: milliseconds per piece, from the gateway's bytes to the answer's bubble laid out and painted
//     (goal under 4);
//   bare_label_ms: milliseconds to set one label's text and paint it, for scale.

#include "BenchTiming.h"
#include "concurrent/ReadyFuture.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/legacy/labcopilot/LabCopilotView.h"
#include "secrets/InMemorySecretStore.h"
#include "store/TelemetryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrov;

namespace {

constexpr int pieces = 2000;
constexpr int earlierQuestions = 100;

QByteArray contentLine(const QString& content)
{
    const QJsonObject chunk{
        {QStringLiteral("choices"),
         QJsonArray{QJsonObject{{QStringLiteral("delta"), QJsonObject{{QStringLiteral("content"), content}}}}}}};
    return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
}

// Answers the model list, each earlier question with one short piece, and the measured one with `pieces` pieces.
class BenchGateway : public QObject {
public:
    BenchGateway()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
            }
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server.serverPort())); }
    bool longAnswer = false;

private:
    void answer(QTcpSocket& socket)
    {
        QByteArray request = socket.property("request").toByteArray() + socket.readAll();
        socket.setProperty("request", request);
        const qsizetype head = request.indexOf("\r\n\r\n");
        if (head < 0)
            return;
        QByteArray body;
        if (request.startsWith("GET")) {
            body = R"({"data":[{"id":"claude-quarn-whiterabbitneo-70b"}]})";
        } else {
            const qsizetype at = request.indexOf("Content-Length: ");
            const qsizetype length = at >= 0 ? request.mid(at + 16).split('\r').first().toLongLong() : 0;
            if (request.size() < head + 4 + length)
                return;
            if (longAnswer) {
                for (int i = 0; i < pieces; ++i)
                    body += contentLine(i % 40 == 39 ? QStringLiteral("word\n") : QStringLiteral("word "));
            } else {
                body = contentLine(QStringLiteral("GPU 1 is idle; its fan runs at 30 %. Nothing to do."));
            }
            body += "data: [DONE]\n\n";
        }
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\nConnection: close\r\n\r\n" + body);
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
};

void waitFor(LabCopilotService& service)
{
    while (service.isStreaming())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("preferences.conf")));
    InMemoryDesktopNotifier notifier;
    TelemetryStoreParts parts;
    parts.collect = [](const QList<ServerConfig>&) { return readyFuture(AppSnapshot{}); };
    parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
    parts.serversPath = dir.filePath(QStringLiteral("servers.json"));
    parts.snapshotCachePath = dir.filePath(QStringLiteral("latest.json"));
    parts.labStoryPath = dir.filePath(QStringLiteral("lab-story.jsonl"));
    TelemetryStore store(preferences, notifier, std::move(parts));

    BenchGateway gateway;
    LabCopilotGateway where;
    where.base = gateway.base();
    where.envPath = dir.filePath(QStringLiteral("gateway.env"));
    QFile env(where.envPath);
    if (env.open(QIODevice::WriteOnly))
        env.write("GATEWAY_MASTER_KEY=bench\n");
    env.close();

    LabCopilotView view(store, where);
    view.resize(720, 680);
    view.show();
    LabCopilotService& service = view.service();
    while (service.gatewayStatus().state == LabCopilotService::GatewayStatus::State::unknown)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    for (int i = 0; i < earlierQuestions; ++i) {
        service.send(QStringLiteral("Is GPU %1 busy?").arg(i), store.visibleSnapshot());
        waitFor(service);
    }

    // Every piece is laid out and painted before the next one is read, as a display refresh between pieces would.
    QListView* list = view.transcriptView();
    QObject::connect(&service, &LabCopilotService::messageReplaced, list, [list](qsizetype index) {
        const QRect shown = list->visualRect(list->model()->index(int(index), 0));
        list->viewport()->repaint(shown);
    });
    gateway.longAnswer = true;
    QElapsedTimer timer;
    timer.start();
    service.send(QStringLiteral("Write a long answer."), store.visibleSnapshot());
    waitFor(service);
    const double pieceMs = double(timer.nsecsElapsed()) / 1e6 / pieces;

    QLabel label;
    label.resize(400, 40);
    label.show();
    int round = 0;
    const double labelNs = bench::nanosecondsPerRun([&] {
        label.setText(QStringLiteral("piece %1").arg(++round));
        label.repaint();
    });

    std::printf("copilot_piece_ms: %.3f\n", pieceMs);
    std::printf("bare_label_ms: %.4f\n", labelNs / 1e6);
    std::printf("transcript_messages: %lld\n", static_cast<long long>(service.messages().size()));
    return 0;
}
