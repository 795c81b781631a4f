#include "prober/HttpProbe.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/InFlightThread.h"
#include "io/BoundedRead.h"
#include "prober/ProbeReadings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <chrono>

namespace kestrov::HttpProbe {

namespace {

using namespace std::chrono_literals;

constexpr auto silenceLimit = 1500ms;
constexpr auto wholeLimit = 2000ms;
// A health answer is a short JSON object; a longer body is not read, and the service counts as up.
constexpr qsizetype bodyLimit = qsizetype(1) << 20;

ServiceStatus down(const QString& error)
{
    return {ServiceStatus::State::down, std::nullopt, error};
}

ServiceStatus quitting()
{
    return down(QStringLiteral("The probe was stopped because the program is quitting."));
}

class ProbeRun;

InFlightThread<ProbeRun>& probeThread()
{
    static auto* const thread = new InFlightThread<ProbeRun>(QStringLiteral("KestrovGatewayProbe"));
    return *thread;
}

// Made on the probe thread at its first request and destroyed with the thread when the program goes
// down, so that Qt's HTTP thread has ended before the exit handlers tear OpenSSL down. Qt keeps
// cookies and credentials only in memory and caches nothing without a cache set.
QNetworkAccessManager& network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(probeThread().context());
    return *manager;
}

// Errors that stand for an HTTP status the server sent (4xx, 5xx), not for a failed exchange.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = static_cast<int>(error);
    return error == QNetworkReply::NoError || (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

// One request from its start to its answer. Lives on the probe thread.
class ProbeRun : public QObject {
public:
    ProbeRun(QUrl url, std::optional<QString> summaryKey, AnswerOnce<ServiceStatus> answer)
        : m_url(std::move(url))
        , m_summaryKey(std::move(summaryKey))
        , m_answer(std::move(answer))
    {
        probeThread().jobs.insert(this);
    }

    void start()
    {
        QNetworkRequest request(m_url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        request.setTransferTimeout(static_cast<int>(silenceLimit.count()));
        m_reply = network().get(request);
        m_reply->setReadBufferSize(bodyLimit);
        m_read = new BoundedRead(*m_reply, bodyLimit, wholeLimit, [this](BoundedRead::Ending ending) {
            if (ending == BoundedRead::Ending::timeUp)
                timedOut();
            else
                overLimit();
        });
        m_read->setParent(this);
        connect(m_reply, &QNetworkReply::finished, this, &ProbeRun::finished);
    }

    void abandon() { finish(quitting()); }

private:
    void timedOut()
    {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort(); // finished() follows at once
    }

    // The answer's status is in hand; its body is not read past the limit.
    void overLimit()
    {
        const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        finish(ProbeReadings::fromHttp(code.toInt(), {}, m_summaryKey));
    }

    void finished()
    {
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Only time-outs cancel a request here, Qt's own silence limit included.
        if (m_timedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            return finish(down(QStringLiteral("The request timed out.")));
        if (code.isValid() && isStatusError(error)) {
            m_read->readAvailable();
            if (m_read->isOverLimit())
                return;
            return finish(ProbeReadings::fromHttp(code.toInt(), m_read->body(), m_summaryKey));
        }
        if (error != QNetworkReply::NoError)
            return finish(down(m_reply->errorString()));
        finish(ProbeReadings::fromHttp(0, {}, m_summaryKey));
    }

    void finish(const ServiceStatus& status)
    {
        m_answer.answer(status);
        if (m_read)
            m_read->stop();
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
        probeThread().jobs.remove(this);
        deleteLater();
    }

    const QUrl m_url;
    const std::optional<QString> m_summaryKey;
    const AnswerOnce<ServiceStatus> m_answer;
    QPointer<QNetworkReply> m_reply;
    BoundedRead* m_read = nullptr;
    bool m_timedOut = false;
};

} // namespace

QFuture<ServiceStatus> get(const QUrl& url, const std::optional<QString>& summaryKey)
{
    const AnswerOnce<ServiceStatus> answer;
    const bool posted
        = probeThread().post([url, summaryKey, answer] { (new ProbeRun(url, summaryKey, answer))->start(); });
    if (!posted)
        answer.answer(quitting());
    return chain(answer.future()).onCanceled([] { return quitting(); });
}

} // namespace kestrov::HttpProbe
