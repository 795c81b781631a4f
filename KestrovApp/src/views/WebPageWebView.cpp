#include "views/WebPageWebView.h"

#include "concurrent/Chain.h"
#include "design/tokens/ODFont.h"
#include "views/OfflineTextDocument.h"
#include "views/WebPageAddress.h"
#include "views/WebPageContent.h"

namespace kestrov {

namespace {

// A browser's default text size, at the page zoom.
constexpr qreal defaultTextSize = 16 * WebPageWebView::pageZoom;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

WebPageWebView::WebPageWebView(Fetch fetch, AddressPolicy policy, QWidget* parent)
    : QTextEdit(parent)
    , m_fetch(std::move(fetch))
    , m_policy(std::move(policy))
    , m_document(new OfflineTextDocument(this))
{
    setObjectName(QStringLiteral("webPageView"));
    setDocument(m_document);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    // Lines break between words only, as a browser breaks them: breaking anywhere makes laying out a page of one
    // endless word take minutes.
    setWordWrapMode(QTextOption::WordWrap);
    // The page draws no background of its own, so the preview's shows through; text without a colour of its own
    // is light on it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor(255, 255, 255, 217));
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
    QFont font = ODFont::font(ODFace::title, defaultTextSize, QFont::Normal, false);
    setFont(font);
    m_document->setDefaultFont(font);
}

void WebPageWebView::showAddress(const QString& ip, bool isHTTPS)
{
    if (WebPageAddress::text(ip, isHTTPS) == m_requested)
        return;
    emit stateChanged(WebPageLoadState::loading());
    load(ip, isHTTPS);
}

void WebPageWebView::load(const QString& ip, bool isHTTPS)
{
    m_requested = WebPageAddress::text(ip, isHTTPS);
    ++m_requestNumber;
    m_document->clear();
    const std::optional<QUrl> url = WebPageAddress::url(ip, isHTTPS);
    if (!url) {
        emit stateChanged(WebPageLoadState::failed(QStringLiteral("The address is not an IP address.")));
        return;
    }
    if (!m_policy || !m_policy(url->host())) {
        emit stateChanged(WebPageLoadState::failed(
            QStringLiteral("The address is not reachable across the internet, so the preview does not fetch it.")));
        return;
    }
    request(*url, 0);
}

void WebPageWebView::request(const QUrl& url, int redirects)
{
    HttpRequest request;
    request.url = url;
    request.headers = {{"Accept", "text/html,application/xhtml+xml,text/plain;q=0.9,*/*;q=0.8"}};
    request.timeoutSeconds = timeoutSeconds;
    request.bodyLimit = bodyLimit;
    const quint64 number = m_requestNumber;
    chain(m_fetch(request)).then(this, [this, number, url, redirects](const HttpResult& result) {
        if (number == m_requestNumber)
            answered(url, redirects, result);
    });
}

void WebPageWebView::answered(const QUrl& url, int redirects, const HttpResult& result)
{
    if (!result) {
        emit stateChanged(WebPageLoadState::failed(description(result.error())));
        return;
    }
    if (const std::optional<QUrl> next = redirectTarget(url, *result)) {
        if (redirects >= redirectLimit) {
            emit stateChanged(WebPageLoadState::failed(QStringLiteral("Too many redirects.")));
            return;
        }
        request(*next, redirects + 1);
        return;
    }
    showPage(*result);
}

std::optional<QUrl> WebPageWebView::redirectTarget(const QUrl& from, const HttpResponse& response) const
{
    const std::optional<QByteArray> location = response.header("Location");
    if (!isRedirect(response.status) || !location)
        return std::nullopt;
    const QUrl next = from.resolved(QUrl::fromEncoded(location->trimmed()));
    const QString scheme = next.scheme().toLower();
    // Only the host that was asked for is looked at, and never over a weaker scheme than before; any other
    // redirect shows as the answer it came with.
    const bool sameHost = next.host() == from.host();
    const bool secureEnough = scheme == u"https" || (scheme == u"http" && from.scheme() == u"http");
    if (!next.isValid() || !sameHost || !secureEnough || !next.userInfo().isEmpty())
        return std::nullopt;
    return next;
}

void WebPageWebView::showPage(const HttpResponse& response)
{
    WebPageContent::load(*m_document, response);
    emit stateChanged(WebPageContent::stateFor(WebPageContent::visibleCharacters(*m_document)));
}

} // namespace kestrov
