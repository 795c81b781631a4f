#include "triage/enrich/HTTPProbe.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "text/TextRules.h"
#include "triage/http/HttpExchange.h"

#include <QUrl>

namespace kestrov {

namespace {

constexpr double attemptTimeoutSeconds = 3.0;
constexpr qsizetype titleCharacters = 120;

struct Scheme {
    const char* name;
    bool isHTTPS;
};
constexpr Scheme schemes[] = {{"https", true}, {"http", false}};

QUrl pageURL(const QString& ip, const Scheme& scheme, HTTPProbe::Ports ports)
{
    QUrl url;
    url.setScheme(QLatin1StringView(scheme.name));
    url.setHost(ip, QUrl::StrictMode);
    url.setPort(scheme.isHTTPS ? ports.https : ports.http);
    url.setPath(QStringLiteral("/"));
    return url;
}

HTTPProbe probeOf(const HttpResponse& response, bool isHTTPS)
{
    HTTPProbe probe;
    probe.status = response.status;
    probe.isHTTPS = isHTTPS;
    if (const auto server = response.header("Server"))
        probe.server = QString::fromLatin1(*server);
    if (const auto text = HTTPProbe::pageText(response.body, response.truncated))
        probe.title = HTTPProbe::extractTitle(*text);
    return probe;
}

// Tries the schemes from `index` on, one after the other, until one gives an HTTP answer.
void tryFrom(qsizetype index, const QString& ip, HTTPProbe::Ports ports, const AnswerOnce<HTTPProbe>& answer)
{
    if (index >= qsizetype(std::size(schemes))) {
        answer.answer(HTTPProbe{});
        return;
    }
    const Scheme& scheme = schemes[index];
    const QUrl url = pageURL(ip, scheme, ports);
    if (!url.isValid()) {
        tryFrom(index + 1, ip, ports, answer);
        return;
    }
    HttpRequest request;
    request.url = url;
    request.headers = {{"User-Agent", "ORIV-Danth/1.0"}};
    request.timeoutSeconds = attemptTimeoutSeconds;
    request.bodyLimit = HTTPProbe::pageBytes;
    // Runs on the triage thread, where the exchange answers.
    chain(sendHttp(request)).then(QtFuture::Launch::Sync, [index, ip, ports, answer, scheme](const HttpResult& result) {
        if (result)
            answer.answer(probeOf(*result, scheme.isHTTPS));
        else
            tryFrom(index + 1, ip, ports, answer);
    });
}

// How many bytes at the end of `bytes` begin a UTF-8 character that the end cuts short (0 to 3).
qsizetype cutCharacterLength(const QByteArray& bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: the character began further back
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

QFuture<HTTPProbe> HTTPProbe::run(const QString& ip, Ports ports)
{
    const AnswerOnce<HTTPProbe> answer;
    tryFrom(0, ip, ports, answer);
    return answer.future();
}

std::optional<QString> HTTPProbe::extractTitle(QStringView page)
{
    const qsizetype open = page.indexOf(QLatin1StringView("<title"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return std::nullopt;
    const qsizetype tagEnd = page.indexOf(u'>', open + 6);
    if (tagEnd < 0)
        return std::nullopt;
    const qsizetype close = page.indexOf(QLatin1StringView("</title>"), tagEnd + 1, Qt::CaseInsensitive);
    if (close < 0)
        return std::nullopt;
    QString title = page.sliced(tagEnd + 1, close - tagEnd - 1).toString();
    title.replace(u'\n', u' ').replace(u'\r', u' ');
    const QStringView trimmed = TextRules::trimmed(title);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.first(TextRules::charactersEnd(trimmed, titleCharacters)).toString();
}

std::optional<QString> HTTPProbe::pageText(const QByteArray& bytes, bool cut)
{
    return utf8Text(cut ? bytes.first(bytes.size() - cutCharacterLength(bytes)) : bytes);
}

} // namespace kestrov
