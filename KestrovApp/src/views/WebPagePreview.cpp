#include "views/WebPagePreview.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "views/WebPageAddress.h"
#include "views/WebPagePlaceholderView.h"

#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kestrov {

WebPagePreview::WebPagePreview(
    const QString& ip, bool isHTTPS, WebPageWebView::Fetch fetch, AddressPolicy policy, QWidget* parent)
    : QWidget(parent)
    , m_ip(ip)
    , m_isHTTPS(isHTTPS)
    , m_webView(new WebPageWebView(std::move(fetch), std::move(policy)))
    , m_placeholder(new WebPagePlaceholderView)
{
    setObjectName(QStringLiteral("webPagePreview"));
    m_placeholder->setObjectName(QStringLiteral("webPagePlaceholder"));
    auto* placeholderInset = new QWidget;
    auto* inset = new QVBoxLayout(placeholderInset);
    inset->setContentsMargins(14, 14, 14, 14);
    inset->addWidget(m_placeholder);

    auto* layers = new QStackedLayout(this);
    layers->setStackingMode(QStackedLayout::StackAll);
    layers->addWidget(placeholderInset);
    layers->addWidget(m_webView);
    layers->setCurrentWidget(placeholderInset);

    connect(m_webView, &WebPageWebView::stateChanged, this, &WebPagePreview::setLoadState);
    setLoadState(m_loadState);
    m_webView->showAddress(m_ip, m_isHTTPS);
}

void WebPagePreview::setAddress(const QString& ip, bool isHTTPS)
{
    m_ip = ip;
    m_isHTTPS = isHTTPS;
    m_webView->showAddress(ip, isHTTPS);
}

void WebPagePreview::setLoadState(const LoadState& state)
{
    const bool changed = state != m_loadState;
    m_loadState = state;
    const std::optional<WebPagePlaceholder> placeholder
        = WebPagePlaceholder::forState(state, m_ip, WebPageAddress::url(m_ip, m_isHTTPS));
    // The page is there all along but seen only once it has loaded.
    m_webView->setVisible(!placeholder);
    m_placeholder->parentWidget()->setVisible(placeholder.has_value());
    if (placeholder)
        m_placeholder->setPlaceholder(*placeholder);
    if (changed)
        emit loadStateChanged(state);
}

void WebPagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ODColor::withOpacity(OrivTheme::velmarDanth().palette.canvas, 0.55));
}

} // namespace kestrov
