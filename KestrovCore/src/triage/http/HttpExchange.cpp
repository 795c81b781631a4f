#include "triage/http/HttpExchange.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/TimerInterval.h"
#include "io/BoundedRead.h"
#include "triage/thread/TriageThread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>

#include <algorithm>

namespace kestrov {

namespace {

// Created on the triage thread by the first exchange and destroyed with the thread when the program
// goes down, which waits for Qt's HTTP thread: a handshake it still ran during the exit handlers
// crashed in OpenSSL's teardown.
QNetworkAccessManager& networkAccess()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(triageContext());
    return *manager;
}

QNetworkRequest networkRequest(const HttpRequest& request)
{
    QNetworkRequest out(request.url);
    for (const auto& [name, value] : request.headers)
        out.setRawHeader(name, value);
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return out;
}

// One exchange: the reply's events arrive on the triage thread one after the other, and the first
// that settles the outcome answers; every later one finds it answered.
class HttpJob : public TriageJob {
public:
    HttpJob(HttpRequest request, AnswerOnce<HttpResult> answer)
        : m_request(std::move(request))
        , m_answer(std::move(answer))
    {
        triageThread().jobs.insert(this);
    }

    void start()
    {
        m_reply = networkAccess().sendCustomRequest(networkRequest(m_request), m_request.method, m_request.body);
        // Qt holds no more of the answer than this before it stops reading from the connection.
        m_reply->setReadBufferSize(std::max<qint64>(m_request.bodyLimit, 1));
        m_read = new BoundedRead(*m_reply, m_request.bodyLimit, timerInterval(m_request.timeoutSeconds),
                                 [this](BoundedRead::Ending ending) { ended(ending); });
        m_read->setParent(this);
        connect(m_reply, &QNetworkReply::finished, this, [this] { finished(); });
    }

    void abandon() override { answer(std::unexpected(HttpTransportError::cancelled())); }

private:
    void ended(BoundedRead::Ending ending)
    {
        if (ending == BoundedRead::Ending::timeUp)
            answer(std::unexpected(HttpTransportError::timedOut()));
        else
            answer(response(true));
    }

    void finished()
    {
        const QNetworkReply::NetworkError error = m_reply->error();
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            answer(std::unexpected(HttpTransportError::timedOut()));
            return;
        }
        if (!m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            answer(std::unexpected(error == QNetworkReply::NoError
                                       ? HttpTransportError::notHTTP()
                                       : HttpTransportError::network(m_reply->errorString())));
            return;
        }
        m_read->readAvailable();
        answer(response(m_read->isOverLimit()));
    }

    HttpResponse response(bool truncated) const
    {
        HttpResponse out;
        out.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        for (const auto& [name, value] : m_reply->rawHeaderPairs())
            out.headers.append({name, value});
        out.body = m_read->body();
        out.truncated = truncated;
        return out;
    }

    void answer(HttpResult result)
    {
        if (m_answer.isAnswered())
            return;
        m_answer.answer(std::move(result));
        if (m_read)
            m_read->stop();
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
        triageThread().jobs.remove(this);
        deleteLater();
    }

    const HttpRequest m_request;
    const AnswerOnce<HttpResult> m_answer;
    QPointer<QNetworkReply> m_reply;
    BoundedRead* m_read = nullptr;
};

} // namespace

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QFuture<HttpResult> sendHttp(const HttpRequest& request)
{
    const AnswerOnce<HttpResult> answer;
    if (!triageThread().post([request, answer] { (new HttpJob(request, answer))->start(); }))
        answer.answer(std::unexpected(HttpTransportError::cancelled()));
    return answer.future();
}

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString utf8TextOrEmpty(const QByteArray& bytes)
{
    return utf8Text(bytes).value_or(QString());
}

} // namespace kestrov
