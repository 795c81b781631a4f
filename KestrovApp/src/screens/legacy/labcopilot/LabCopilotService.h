#pragma once

#include "model/AppSnapshot.h"
#include "screens/legacy/labcopilot/CopilotAction.h"
#include "screens/legacy/labcopilot/CopilotMessage.h"
#include "time/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <optional>

namespace kestrov {

class GatewayHttpCall;

// Where the Lab Copilot finds the gateway, and how long the service waits on it.
struct LabCopilotGateway {
    QUrl base = QUrl(QStringLiteral("http://127.0.0.1:4000/v1"));
    QString envPath = defaultEnvPath();
    std::chrono::milliseconds modelsSilence{4000}; // the model list, without a byte arriving
    // The whole model list: a gateway that drips bytes or interim answers never falls silent.
    std::chrono::milliseconds modelsDeadline{10000};
    std::chrono::milliseconds chatSilence{60000}; // a question, without a byte arriving
    // A whole answer, from the question to the end of its stream: 1,024 tokens come in far less.
    std::chrono::milliseconds chatDeadline{300000};
    // What one answer may take, far above a real one of 1,024 tokens: the stream's bytes, one line of it, and the
    // text it adds up to.
    qsizetype streamLimit = 4 * 1024 * 1024;
    qsizetype lineLimit = 64 * 1024;
    qsizetype answerLimit = 64 * 1024;

    static QString defaultEnvPath();
};

// The Lab Copilot's chat with the local LLM gateway (an OpenAI-compatible server on loopback). Each question goes
// alone, with a fresh CONTEXT of the snapshot handed in, as one streamed chat request; the answer grows in the
// transcript as it arrives, and its ACTION lines become proposed actions once it has ended. Confirming an action
// only records on it that it was not run: nothing here reaches a server.
//
// The gateway's master key is read from its environment file and sent only to the configured base, never through
// a proxy and never into a log. Every failure ends up as the answer's text or as the gateway status.
class LabCopilotService : public QObject {
    Q_OBJECT

public:
    using Gateway = LabCopilotGateway;

    struct GatewayStatus {
        enum class State { reachable, unknown, unreachable };
        State state = State::unknown;
        QString model; // the model in use, while reachable

        static GatewayStatus reachable(const QString& model) { return {State::reachable, model}; }
        bool operator==(const GatewayStatus&) const = default;
    };

    static constexpr int maxTokens = 1024;
    static constexpr double temperature = 0.3;

    explicit LabCopilotService(Gateway gateway = {}, Clock clock = systemClock(), QObject* parent = nullptr);
    ~LabCopilotService() override;

    const QList<CopilotMessage>& messages() const { return m_messages; }
    const QList<CopilotAction>& pendingActions() const { return m_pendingActions; }
    bool isStreaming() const { return m_streaming; }
    const GatewayStatus& gatewayStatus() const { return m_status; }
    const QString& preferredModel() const { return m_preferredModel; }
    const Gateway& gateway() const { return m_gateway; }

    // Reads the master key (a file that cannot be read keeps the key read before) and asks the gateway for its
    // models; the first one served on the lab's GPUs becomes the model. Ends with prepared().
    void prepare();
    // Asks one question about `snapshot`. A question of only spaces and tabs is ignored; any other adds itself and
    // an answer to the transcript and ends with answerEnded().
    void send(const QString& prompt, const AppSnapshot& snapshot);
    // Records on the pending entry with the action's id that it was confirmed and not run.
    void executeAction(const CopilotAction& action);
    // Removes every pending entry with that id: the window's dismissal.
    void removePendingActions(const QUuid& id);

    // The fixed instruction text that opens every system message; the CONTEXT follows it directly.
    static QString systemText();
    // What a question of `prompt` about `context` sends as its body.
    QByteArray requestBody(const QString& prompt, const QString& context) const;

signals:
    void messageAdded(qsizetype index);
    // An entry's text was replaced in place: one signal per streamed piece.
    void messageReplaced(qsizetype index);
    void pendingActionsChanged();
    void streamingChanged(bool streaming);
    void gatewayStatusChanged();
    void prepared();
    void answerEnded(const QUuid& answerID);

private:
    class ChatRun;

    void discoverModel();
    // Keeps `call` among the requests the destructor stops.
    GatewayHttpCall* track(GatewayHttpCall* call);
    void setStatus(const GatewayStatus& status);
    void setStreaming(bool streaming);
    void replaceLastAssistant(const QUuid& id, const QString& text);
    void append(const CopilotMessage& message);
    void endQuestion(const QUuid& answerID);

    const Gateway m_gateway;
    const Clock m_clock;
    QList<CopilotMessage> m_messages;
    QList<CopilotAction> m_pendingActions;
    bool m_streaming = false;
    GatewayStatus m_status;
    std::optional<QString> m_masterKey;
    QString m_preferredModel = QStringLiteral("claude-quarn-whiterabbitneo-70b");
    QList<QPointer<GatewayHttpCall>> m_calls;

    friend class ChatRun;
};

} // namespace kestrov
