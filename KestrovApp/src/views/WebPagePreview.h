#pragma once

#include "views/WebPageLoadState.h"
#include "views/WebPageWebView.h"

#include <QWidget>

namespace kestrov {

class WebPagePlaceholderView;

// Shows, inside the program, the web page a host serves at an address, or a placeholder that says why there is
// none: still probing, an empty response, or no web server at all. The page loads unseen behind the placeholder
// and shows once it has text. A new preview starts probing at once.
class WebPagePreview : public QWidget {
    Q_OBJECT

public:
    using LoadState = WebPageLoadState;

    // `fetch` and `policy` as WebPageWebView takes them.
    WebPagePreview(const QString& ip,
                   bool isHTTPS,
                   WebPageWebView::Fetch fetch = sendHttp,
                   AddressPolicy policy = TriageAddress::globallyReachablePolicy(),
                   QWidget* parent = nullptr);

    QString ip() const { return m_ip; }
    bool isHTTPS() const { return m_isHTTPS; }
    const LoadState& loadState() const { return m_loadState; }

    // Points the preview at another address or scheme; the same address it last asked for changes nothing.
    void setAddress(const QString& ip, bool isHTTPS);

signals:
    void loadStateChanged(const kestrov::WebPageLoadState& state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setLoadState(const LoadState& state);

    QString m_ip;
    bool m_isHTTPS;
    LoadState m_loadState = LoadState::loading();
    WebPageWebView* m_webView;
    WebPagePlaceholderView* m_placeholder;
};

} // namespace kestrov
