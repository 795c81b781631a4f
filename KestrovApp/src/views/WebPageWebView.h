#pragma once

#include "triage/address/AddressPolicy.h"
#include "triage/http/HttpExchange.h"
#include "views/WebPageLoadState.h"

#include <QTextEdit>

#include <functional>

namespace kestrov {

class OfflineTextDocument;

// Our stand-in for a browser view: it fetches the page an address serves (5 s without an answer is a failure, at
// most 1 MiB of body is read) and shows its text and markup without running scripts or fetching anything the page
// refers to. Redirects are followed on the same host only. Each load ends in loaded, blank or failed, told through
// stateChanged(); a result for an address asked for before the current one is dropped.
class WebPageWebView : public QTextEdit {
    Q_OBJECT

public:
    using Fetch = std::function<QFuture<HttpResult>(const HttpRequest&)>;

    static constexpr double timeoutSeconds = 5;
    static constexpr qsizetype bodyLimit = 1024 * 1024;
    static constexpr int redirectLimit = 10;
    // The platform view showed pages at this zoom.
    static constexpr qreal pageZoom = 0.55;

    // `fetch` sends one request; the program's HTTP exchange unless a test or picture gives another. An address
    // `policy` refuses is never fetched: by default only hosts the internet can reach, so a private, loopback or
    // documentation address fails at once without traffic.
    explicit WebPageWebView(Fetch fetch = sendHttp,
                            AddressPolicy policy = TriageAddress::globallyReachablePolicy(),
                            QWidget* parent = nullptr);

    // Shows the page of `ip` over https or http. Asking again for the address last asked for changes nothing,
    // wherever a redirect led; another address goes back to loading and loads it.
    void showAddress(const QString& ip, bool isHTTPS);

    // The address text last asked for.
    QString requestedAddress() const { return m_requested; }

signals:
    void stateChanged(const kestrov::WebPageLoadState& state);

private:
    void load(const QString& ip, bool isHTTPS);
    void request(const QUrl& url, int redirects);
    void answered(const QUrl& url, int redirects, const HttpResult& result);
    std::optional<QUrl> redirectTarget(const QUrl& from, const HttpResponse& response) const;
    void showPage(const HttpResponse& response);

    Fetch m_fetch;
    AddressPolicy m_policy;
    OfflineTextDocument* m_document;
    QString m_requested;
    quint64 m_requestNumber = 0;
};

} // namespace kestrov
