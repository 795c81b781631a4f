#include "screens/legacy/labcopilot/LabCopilotService.h"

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
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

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
// cannot keep the window from drawing or taking input.
constexpr qint64 readSlice = 64 * 1024;

QUrl appendingPathComponent(QUrl base, const QString& component)
{
    QString path = base.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    base.setPath(path + component);
    return base;
}

// A request that carries the key: only to the configured address, so no redirect is followed, nothing is cached
// and no cookie or remembered credential rides along.
QNetworkRequest gatewayRequest(const QUrl& url, const QString& key)
{
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return request;
}

std::optional<int> httpStatus(const QNetworkReply& reply)
{
    const QVariant code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid())
        return std::nullopt;
    return code.toInt();
}

// Aborts the reply when no byte has come for `silence`; `timedOut` tells afterwards whether it did.
class SilenceWatch : public QObject {
public:
    SilenceWatch(QNetworkReply& reply, std::chrono::milliseconds silence)
        : QObject(&reply)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(silence);
        connect(&m_timer, &QTimer::timeout, this, [this, &reply] {
            m_timedOut = true;
            reply.abort();
        });
        const auto restart = [this] { m_timer.start(); };
        connect(&reply, &QNetworkReply::metaDataChanged, this, restart);
        connect(&reply, &QNetworkReply::readyRead, this, restart);
        connect(&reply, &QNetworkReply::uploadProgress, this, restart);
        connect(&reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
        m_timer.start();
    }

    bool timedOut() const { return m_timedOut; }

private:
    QTimer m_timer;
    bool m_timedOut = false;
};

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

    void start(const QNetworkRequest& request, const QByteArray& body)
    {
        m_reply = m_service.m_network->post(request, body);
        // The network thread stops reading once this much waits here, so an endless stream is held at the socket.
        m_reply->setReadBufferSize(4 * readSlice);
        m_silence = new SilenceWatch(*m_reply, m_service.m_gateway.chatSilence);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            m_deadlineExpired = true;
            m_reply->abort();
        });
        m_deadline.start(m_service.m_gateway.chatDeadline);
        m_nextSlice.setSingleShot(true);
        m_nextSlice.setInterval(0);
        connect(&m_nextSlice, &QTimer::timeout, this, &ChatRun::readBody);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &ChatRun::readHead);
        connect(m_reply, &QNetworkReply::readyRead, this, &ChatRun::readBody);
        connect(m_reply, &QNetworkReply::finished, this, &ChatRun::finished);
    }

private:
    // The status decides at the head: an answer other than 200 is not read, and the reply is let go.
    void readHead()
    {
        if (m_headRead || m_ended)
            return;
        const std::optional<int> status = httpStatus(*m_reply);
        if (!status)
            return;
        m_headRead = true;
        m_service.setStatus(GatewayStatus::reachable(m_service.m_preferredModel));
        if (*status == 200)
            return;
        end(QStringLiteral("Gateway returned HTTP %1. Check that the LiteLLM service is running on :4000.")
                .arg(*status));
    }

    // One slice of what has arrived; the rest on a later turn. The answer's entry is written once per slice that
    // brought content.
    void readBody()
    {
        readHead();
        if (m_ended || !m_headRead)
            return;
        const QByteArray slice = m_reply->read(readSlice);
        m_streamed += slice.size();
        bool grew = false;
        for (const QString& line : m_lines.feed(slice))
            grew = take(line) || grew;
        if (m_streamed > m_service.m_gateway.streamLimit || m_lines.overflowed()
            || m_text.size() > m_service.m_gateway.answerLimit) {
            end(tooLongText);
            return;
        }
        if (grew)
            m_service.replaceLastAssistant(m_answerID, m_text);
        if (m_reply->bytesAvailable() > 0)
            m_nextSlice.start();
    }

    bool take(const QString& line)
    {
        const std::optional<QString> content = streamedContent(line);
        if (!content)
            return false;
        m_text += *content;
        return true;
    }

    void finished()
    {
        readHead();
        if (m_ended)
            return;
        if (m_reply->error() != QNetworkReply::NoError) {
            const QString text = m_silence->timedOut() || m_deadlineExpired ? timedOutText
                : m_reply->error() == QNetworkReply::OperationCanceledError
                ? QStringLiteral("Request cancelled.")
                : QStringLiteral("Gateway unreachable: ") + m_reply->errorString();
            m_service.setStatus({GatewayStatus::State::unreachable, {}});
            end(text);
            return;
        }
        if (!m_headRead) {
            // An answer without an HTTP status; nothing of it is read.
            end(QStringLiteral("Gateway returned HTTP 0. Check that the LiteLLM service is running on :4000."));
            return;
        }
        while (!m_ended && m_reply->bytesAvailable() > 0)
            readBody();
        if (m_ended)
            return;
        bool grew = false;
        for (const QString& line : m_lines.finish())
            grew = take(line) || grew;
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
        m_deadline.stop();
        m_nextSlice.stop();
        m_reply->disconnect(this);
        // Let go of the reply once it is out of the signal that got here: aborting a reply inside its own signal
        // confuses its bookkeeping.
        QMetaObject::invokeMethod(
            m_reply,
            [reply = m_reply] {
                reply->abort();
                reply->deleteLater();
            },
            Qt::QueuedConnection);
        if (text)
            m_service.replaceLastAssistant(m_answerID, *text);
        m_service.endQuestion(m_answerID);
        deleteLater();
    }

    LabCopilotService& m_service;
    const QUuid m_answerID;
    QNetworkReply* m_reply = nullptr;
    SilenceWatch* m_silence = nullptr;
    CopilotStreamLines m_lines;
    QTimer m_deadline;
    QTimer m_nextSlice;
    QString m_text;
    qint64 m_streamed = 0;
    bool m_deadlineExpired = false;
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
    , m_network(new QNetworkAccessManager(this))
{
    // The key goes to the configured address itself, never to a proxy a setting of the system names.
    m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

LabCopilotService::~LabCopilotService()
{
    // Requests still running end here without writing into what is being taken apart.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>()) {
        reply->disconnect();
        reply->abort();
    }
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
    QNetworkReply* reply = m_network->get(
        gatewayRequest(appendingPathComponent(m_gateway.base, QStringLiteral("models")), *m_masterKey));
    new SilenceWatch(*reply, m_gateway.modelsSilence);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const std::optional<int> status = httpStatus(*reply);
        if (!status) {
            // No answer at all: nothing listens, or the gateway went silent.
            setStatus({GatewayStatus::State::unreachable, {}});
            emit prepared();
            return;
        }
        if (*status == 200 && reply->error() == QNetworkReply::NoError) {
            if (const auto models = GatewayModelList::parse(reply->readAll())) {
                for (const GatewayModel& model : *models) {
                    if (model.group == GatewayModelGroup::quarn) {
                        m_preferredModel = model.id;
                        break;
                    }
                }
            }
        }
        setStatus(GatewayStatus::reachable(m_preferredModel));
        emit prepared();
    });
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
    QNetworkRequest request
        = gatewayRequest(appendingPathComponent(m_gateway.base, QStringLiteral("chat/completions")), *m_masterKey);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    (new ChatRun(*this, answerID))->start(request, body);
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
