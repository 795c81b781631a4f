#include "prober/HttpProbe.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/InFlightThread.h"
#include "http/GatewayHttpCall.h"
#include "prober/ProbeReadings.h"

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
        m_call = new GatewayHttpCall(
            {.url = m_url}, {bodyLimit, wholeLimit, silenceLimit},
            [this](HttpAnswerRead::Ending ending) { ended(ending); },
            [this](const QString& error) { finish(down(error)); }, this);
    }

    void abandon() { finish(quitting()); }

private:
    void ended(HttpAnswerRead::Ending ending)
    {
        const HttpResponseReader& answer = m_call->answer();
        switch (ending) {
        case HttpAnswerRead::Ending::complete:
            return finish(ProbeReadings::fromHttp(answer.status(), answer.body(), m_summaryKey));
        case HttpAnswerRead::Ending::overLimit:
            // The answer's status is in hand; its body is not read past the limit.
            return finish(ProbeReadings::fromHttp(answer.status(), {}, m_summaryKey));
        case HttpAnswerRead::Ending::malformed:
            return finish(down(QStringLiteral("The server did not answer with an HTTP response.")));
        case HttpAnswerRead::Ending::cutShort:
            return finish(down(QStringLiteral("The server closed the connection before its answer was complete.")));
        case HttpAnswerRead::Ending::timeUp:
            return finish(down(QStringLiteral("The request timed out.")));
        }
    }

    void finish(const ServiceStatus& status)
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_call)
            m_call->stop();
        m_answer.answer(status);
        probeThread().jobs.remove(this);
        deleteLater();
    }

    const QUrl m_url;
    const std::optional<QString> m_summaryKey;
    const AnswerOnce<ServiceStatus> m_answer;
    GatewayHttpCall* m_call = nullptr;
    bool m_finished = false;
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
