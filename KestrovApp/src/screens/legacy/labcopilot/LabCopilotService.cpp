#include "screens/legacy/labcopilot/LabCopilotService.h"

#include "http/GatewayHttpCall.h"
#include "io/PrivateFile.h"
#include "models/GatewayEnv.h"
#include "models/GatewayModelList.h"
#include "screens/legacy/labcopilot/CopilotDirectives.h"
#include "screens/legacy/labcopilot/CopilotStreamLines.h"
#include "screens/legacy/labcopilot/LabCopilotContext.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <memory>
#include <type_traits>

namespace kestrov {

namespace {

// An environment file is a few lines; anything larger is not the gateway's.
constexpr qint64 envFileLimit = qint64(1) << 20;

const QString missingKeyText
    = QStringLiteral("Gateway master key not found in ~/.config/quarn/gateway.env. Cannot reach the LLM.");
const QString timedOutText = QStringLiteral("Gateway unreachable: the request timed out.");
const QString tooLongText = QStringLiteral("Gateway answer too long: the stream was stopped.");

// The stream is read in slices of this much per turn of the event loop, so that a gateway that sends without end
// cannot keep the window from drawing or taking input; the connection holds the rest back meanwhile.
constexpr qint64 readSlice = 64 * 1024;
// A model list is a few kilobytes; a longer one is not read on, and the gateway counts as reachable.
constexpr qsizetype modelListLimit = qsizetype(4) << 20;

QUrl appendingPathComponent(QUrl base, const QString& component)
{
    QString path = base.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    base.setPath(path + component);
    return base;
}

// A request that carries the key: only to the configured address itself, never through a proxy a setting of the
// system names, following no redirect, with nothing cached and no cookie or remembered credential riding along.
GatewayHttpCall::Request gatewayRequest(const QUrl& url, const QString& key)
{
    GatewayHttpCall::Request request;
    request.url = url;
    request.headers = {{"Authorization", "Bearer " + key.toUtf8()}};
    request.direct = true;
    return request;
}

// The content piece of one "data: " line of the stream, if it carries one.
std::optional<QString> streamedContent(const QString& line)
{
    if (!line.startsWith(QStringLiteral("data: ")) || line.startsWith(QStringLiteral("data: [DONE]")))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line.sliced(6).toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue choices = document.object().value(QStringLiteral("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty())
        return std::nullopt;
    for (const QJsonValue& choice : choices.toArray()) {
        if (!choice.isObject())
            return std::nullopt;
    }
    const QJsonValue delta = choices.toArray().first().toObject().value(QStringLiteral("delta"));
    if (!delta.isObject())
        return std::nullopt;
    const QJsonValue content = delta.toObject().value(QStringLiteral("content"));
    if (!content.isString())
        return std::nullopt;
    return content.toString();
}

QString actionDescription(const CopilotAction::Kind& kind)
{
    return std::visit(
        [](const auto& payload) -> QString {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, CopilotAction::KillProcess>)
                return QStringLiteral("kill pid ") + QString::number(payload.pid) + QStringLiteral(" on ")
                    + payload.serverName;
            else if constexpr (std::is_same_v<Payload, CopilotAction::StartVLLM>)
                return QStringLiteral("start vLLM on ") + payload.serverName;
            else if constexpr (std::is_same_v<Payload, CopilotAction::StopVLLM>)
                return QStringLiteral("stop vLLM on ") + payload.serverName;
            else
                return QStringLiteral("notify ") + payload.username;
        },
        kind);
}

} // namespace

// One question's request, from the post to the end of its stream.
class LabCopilotService::ChatRun : public QObject {
public:
    ChatRun(LabCopilotService& service, QUuid answerID)
        : QObject(&service)
        , m_service(service)
        , m_answerID(answerID)
        , m_lines(service.m_gateway.lineLimit)
    {
    }

    void start(const GatewayHttpCall::Request& request)
    {
        const LabCopilotGateway& gateway = m_service.m_gateway;
        m_call = m_service.track(new GatewayHttpCall(
            request, {readSlice, gateway.chatDeadline, gateway.chatSilence, false, true},
            [this](HttpAnswerRead::Ending ending) { finished(ending); },
            [this](const QString& error) { failed(error); }, this));
        m_call->setOnReadable([this] { readBody(); });
        m_nextSlice.setSingleShot(true);
        m_nextSlice.setInterval(0);
        connect(&m_nextSlice, &QTimer::timeout, this, [this] {
            if (!m_ended)
                m_call->readMore();
        });
    }

private:
    // The status decides at the head: an answer other than 200 is not read, and the connection is let go.
    void readHead()
    {
        if (m_headRead || m_ended || m_call->answer().status() == 0)
            return;
        m_headRead = true;
        m_service.setStatus(GatewayStatus::reachable(m_service.m_preferredModel));
        if (m_call->answer().status() == 200)
            return;
        end(QStringLiteral("Gateway returned HTTP %1. Check that the LiteLLM service is running on :4000.")
                .arg(m_call->answer().status()));
    }

    // One slice of what has arrived; the next is read on a later turn. The answer's entry is written once per slice
    // that brought content.
    void readBody()
    {
        readHead();
        if (m_ended || !m_headRead)
            return;
        const QByteArray slice = m_call->takeBody();
        // A full slice may have left the read waiting at its limit; a shorter one means more comes with the socket.
        if (take(slice) && slice.size() >= readSlice)
            m_nextSlice.start();
    }

    // Whether the answer goes on after `slice`.
    bool take(const QByteArray& slice)
    {
        m_streamed += slice.size();
        bool grew = false;
        for (const QString& line : m_lines.feed(slice))
            grew = takeLine(line) || grew;
        if (m_streamed > m_service.m_gateway.streamLimit || m_lines.overflowed()
            || m_text.size() > m_service.m_gateway.answerLimit) {
            end(tooLongText);
            return false;
        }
        if (grew)
            m_service.replaceLastAssistant(m_answerID, m_text);
        return true;
    }

    bool takeLine(const QString& line)
    {
        const std::optional<QString> content = streamedContent(line);
        if (!content)
            return false;
        m_text += *content;
        return true;
    }

    void failed(const QString& error)
    {
        if (m_ended)
            return;
        m_service.setStatus({GatewayStatus::State::unreachable, {}});
        end(m_call->wasClosedHere() ? QStringLiteral("Request cancelled.")
                                    : QStringLiteral("Gateway unreachable: ") + error);
    }

    void finished(HttpAnswerRead::Ending ending)
    {
        readHead();
        if (m_ended)
            return;
        switch (ending) {
        case HttpAnswerRead::Ending::complete:
        case HttpAnswerRead::Ending::overLimit:
            break;
        case HttpAnswerRead::Ending::timeUp:
            m_service.setStatus({GatewayStatus::State::unreachable, {}});
            return end(timedOutText);
        case HttpAnswerRead::Ending::malformed:
            m_service.setStatus({GatewayStatus::State::unreachable, {}});
            return end(QStringLiteral("Gateway unreachable: the gateway did not answer with an HTTP response."));
        case HttpAnswerRead::Ending::cutShort:
            m_service.setStatus({GatewayStatus::State::unreachable, {}});
            return end(QStringLiteral(
                "Gateway unreachable: the gateway closed the connection before its answer was complete."));
        }
        if (!take(m_call->takeBody()))
            return;
        bool grew = false;
        for (const QString& line : m_lines.finish())
            grew = takeLine(line) || grew;
        if (m_text.size() > m_service.m_gateway.answerLimit) {
            end(tooLongText);
            return;
        }
        if (grew)
            m_service.replaceLastAssistant(m_answerID, m_text);
        const QList<CopilotAction> actions = CopilotDirectives::parseActions(m_text, m_answerID);
        if (!actions.isEmpty()) {
            m_service.m_pendingActions.append(actions);
            emit m_service.pendingActionsChanged();
            end(CopilotDirectives::stripActionLines(m_text));
            return;
        }
        end(std::nullopt);
    }

    void end(const std::optional<QString>& text)
    {
        m_ended = true;
        m_nextSlice.stop();
        m_call->stop();
        if (text)
            m_service.replaceLastAssistant(m_answerID, *text);
        m_service.endQuestion(m_answerID);
        deleteLater();
    }

    LabCopilotService& m_service;
    const QUuid m_answerID;
    GatewayHttpCall* m_call = nullptr;
    CopilotStreamLines m_lines;
    QTimer m_nextSlice;
    QString m_text;
    qint64 m_streamed = 0;
    bool m_headRead = false;
    bool m_ended = false;
};

QString LabCopilotGateway::defaultEnvPath()
{
    return QDir::homePath() + QStringLiteral("/.config/quarn/gateway.env");
}

LabCopilotService::LabCopilotService(Gateway gateway, Clock clock, QObject* parent)
    : QObject(parent)
    , m_gateway(std::move(gateway))
    , m_clock(std::move(clock))
{
}

LabCopilotService::~LabCopilotService()
{
    // Requests still running end here without writing into what is being taken apart. Stopping one aborts its socket,
    // which deletes objects of its own: only the calls themselves are walked, each through a guard.
    for (const QPointer<GatewayHttpCall>& call : std::as_const(m_calls)) {
        if (call)
            call->stop();
    }
}

GatewayHttpCall* LabCopilotService::track(GatewayHttpCall* call)
{
    m_calls.removeIf([](const QPointer<GatewayHttpCall>& ended) { return ended.isNull(); });
    m_calls.append(call);
    return call;
}

QString LabCopilotService::systemText()
{
    return QStringLiteral(
        "You are Lab Copilot, the operator assistant for ORIV Danth, a GPU-lab monitor for the \"quarn\" research "
        "server.\n"
        "You answer questions about live telemetry grounded in the CONTEXT block below.\n"
        "When suggesting a destructive action (kill a process, start or stop vLLM, notify a user), you MUST end your "
        "message with one or more ACTION directives in exactly this format on its own line:\n"
        "  ACTION: kill_process | server=<name> | pid=<int> | owner=<user> | label=<short description>\n"
        "  ACTION: start_vllm | server=<name> | label=<short description>\n"
        "  ACTION: stop_vllm  | server=<name> | label=<short description>\n"
        "  ACTION: notify_user | user=<username> | message=<message text> | label=<short description>\n"
        "Use markdown sparingly. Be concise.\n"
        "\n"
        "CONTEXT:\n");
}

QByteArray LabCopilotService::requestBody(const QString& prompt, const QString& context) const
{
    const QJsonObject system{{QStringLiteral("role"), QStringLiteral("system")},
                             {QStringLiteral("content"), systemText() + context}};
    const QJsonObject user{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), prompt}};
    const QJsonObject body{{QStringLiteral("model"), m_preferredModel},
                           {QStringLiteral("stream"), true},
                           {QStringLiteral("messages"), QJsonArray{system, user}},
                           {QStringLiteral("max_tokens"), maxTokens},
                           {QStringLiteral("temperature"), temperature}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void LabCopilotService::prepare()
{
    if (const auto bytes = PrivateFile::readRegular(m_gateway.envPath, envFileLimit)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(*bytes);
        if (!utf8.hasError())
            m_masterKey = GatewayEnv::masterKey(text);
    }
    discoverModel();
}

void LabCopilotService::discoverModel()
{
    if (!m_masterKey) {
        setStatus({GatewayStatus::State::unreachable, {}});
        emit prepared();
        return;
    }
    // Any HTTP answer means the gateway is there; a model of the lab's group in a whole 200 answer becomes the
    // preferred one. The call tells from the event loop only, so it is in hand by then.
    auto call = std::make_shared<QPointer<GatewayHttpCall>>();
    const auto done = [this, call](bool whole) {
        GatewayHttpCall* const ended = *call;
        if (!ended)
            return;
        const HttpResponseReader& answer = ended->answer();
        if (whole && answer.status() == 200) {
            if (const auto models = GatewayModelList::parse(answer.body())) {
                for (const GatewayModel& model : *models) {
                    if (model.group == GatewayModelGroup::quarn) {
                        m_preferredModel = model.id;
                        break;
                    }
                }
            }
        }
        // No answer at all: nothing listens, or the gateway went silent.
        setStatus(answer.status() != 0 ? GatewayStatus::reachable(m_preferredModel)
                                       : GatewayStatus{GatewayStatus::State::unreachable, {}});
        ended->stop();
        ended->deleteLater();
        emit prepared();
    };
    *call = track(new GatewayHttpCall(
        gatewayRequest(appendingPathComponent(m_gateway.base, QStringLiteral("models")), *m_masterKey),
        {modelListLimit, m_gateway.modelsDeadline, m_gateway.modelsSilence},
        [done](HttpAnswerRead::Ending ending) { done(ending == HttpAnswerRead::Ending::complete); },
        [done](const QString&) { done(false); }, this));
}

void LabCopilotService::send(const QString& prompt, const AppSnapshot& snapshot)
{
    if (CopilotDirectives::trimmedSpacesAndTabs(prompt).isEmpty())
        return;
    setStreaming(true);
    append({QUuid::createUuid(), CopilotMessage::Role::user, prompt, m_clock()});
    const QUuid answerID = QUuid::createUuid();
    append({answerID, CopilotMessage::Role::assistant, QString(), m_clock()});

    const QByteArray body = requestBody(prompt, LabCopilotContext::build(snapshot));
    if (!m_masterKey) {
        replaceLastAssistant(answerID, missingKeyText);
        endQuestion(answerID);
        return;
    }
    GatewayHttpCall::Request request
        = gatewayRequest(appendingPathComponent(m_gateway.base, QStringLiteral("chat/completions")), *m_masterKey);
    request.method = "POST";
    request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    request.body = body;
    (new ChatRun(*this, answerID))->start(request);
}

void LabCopilotService::executeAction(const CopilotAction& action)
{
    const QString description = actionDescription(action.kind);
    for (CopilotAction& pending : m_pendingActions) {
        if (pending.id != action.id)
            continue;
        pending.confirmed = true;
        pending.executed = false;
        pending.failureReason = QStringLiteral("Not implemented — “") + description
            + QStringLiteral("” was not run. Copilot actions are not wired to the live store yet.");
        emit pendingActionsChanged();
        return;
    }
}

void LabCopilotService::removePendingActions(const QUuid& id)
{
    if (m_pendingActions.removeIf([&id](const CopilotAction& action) { return action.id == id; }) > 0)
        emit pendingActionsChanged();
}

void LabCopilotService::setStatus(const GatewayStatus& status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit gatewayStatusChanged();
}

void LabCopilotService::setStreaming(bool streaming)
{
    if (m_streaming == streaming)
        return;
    m_streaming = streaming;
    emit streamingChanged(streaming);
}

void LabCopilotService::replaceLastAssistant(const QUuid& id, const QString& text)
{
    for (qsizetype index = m_messages.size() - 1; index >= 0; --index) {
        if (m_messages[index].id != id)
            continue;
        m_messages[index].role = CopilotMessage::Role::assistant;
        m_messages[index].text = text;
        emit messageReplaced(index);
        return;
    }
}

void LabCopilotService::append(const CopilotMessage& message)
{
    m_messages.append(message);
    emit messageAdded(m_messages.size() - 1);
}

void LabCopilotService::endQuestion(const QUuid& answerID)
{
    setStreaming(false);
    emit answerEnded(answerID);
}

} // namespace kestrov
