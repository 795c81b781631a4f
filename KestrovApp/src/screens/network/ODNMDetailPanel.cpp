#include "screens/network/ODNMDetailPanel.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMClearButton.h"
#include "screens/network/ODNMDetailView.h"
#include "screens/network/ODNMPalette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrov {

ODNMInspector::ODNMInspector(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("network-inspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QWidget;
    heading->setFixedHeight(headingHeight);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(18, 14, 18, 12);
    headingRow->addStretch(1);
    m_clear = new ODNMClearButton;
    m_clear->hide();
    connect(m_clear, &QAbstractButton::clicked, this, &ODNMInspector::clearRequested);
    headingRow->addWidget(m_clear, 0, Qt::AlignVCenter);
    column->addWidget(heading);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("network-inspector-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column->addWidget(m_scroll, 1);
}

void ODNMInspector::setInput(const NetworkSummary& summary,
                             const QList<ODNMHost>& hosts,
                             const std::optional<QString>& selectedID)
{
    std::optional<ODNMHost> host = NetworkDetailFigures::selectedHost(hosts, selectedID);
    const ODNMInspectorDetail detail = NetworkDetailFigures::detail(host);
    // The summary view lists the riskiest of all hosts; the details read only their own host.
    const bool hostsMatter = detail == ODNMInspectorDetail::summary;
    if (m_built && summary == m_summary && host == m_selectedHost && detail == m_detail
        && (!hostsMatter || hosts == m_hosts))
        return;
    const auto idOf = [](const std::optional<ODNMHost>& h) { return h ? std::optional(h->id) : std::nullopt; };
    const bool sameView = m_built && detail == m_detail && idOf(host) == idOf(m_selectedHost);
    m_summary = summary;
    m_hosts = hostsMatter ? hosts : QList<ODNMHost>();
    m_selectedHost = std::move(host);
    m_detail = detail;
    m_clear->setVisible(m_selectedHost.has_value());
    if (sameView)
        showFigures();
    else
        rebuild();
}

void ODNMInspector::rebuild()
{
    m_built = true;
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("network-inspector-content"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(0);
    m_view = new ODNMDetailView(m_detail, [this](const QString& id) {
        // Later: the selection replaces this view, the row among it.
        QMetaObject::invokeMethod(
            this, [this, id] { emit selectRequested(id); }, Qt::QueuedConnection);
    });
    showFigures();
    column->addWidget(m_view);
    column->addStretch(1);
    m_scroll->setWidget(m_content);
    // The scroll area fills what it holds; the inspector's own backing shows through instead.
    m_content->setAutoFillBackground(false);
}

void ODNMInspector::showFigures()
{
    switch (m_detail) {
    case ODNMInspectorDetail::summary:
        m_view->setSummary(NetworkDetailFigures::summary(m_summary, m_hosts));
        break;
    case ODNMInspectorDetail::connection:
        m_view->setConnection(NetworkDetailFigures::connection(m_selectedHost->connections.first(), m_summary));
        break;
    case ODNMInspectorDetail::ssh:
        m_view->setSSH(NetworkDetailFigures::ssh(m_selectedHost->sshEvents.first(), m_clock()));
        break;
    case ODNMInspectorDetail::host:
        m_view->setHost(NetworkDetailFigures::host(*m_selectedHost, m_summary, m_clock()));
        break;
    }
}

void ODNMInspector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ODNM::inspectorFill);
    painter.fillRect(QRectF(0, 0, 1, height()), ODNM::hairline12);
    const QRectF heading(18, 0, width() - 36, headingHeight + 2);
    TextLine::draw(painter, heading, QStringLiteral("INSPECTOR"),
                   TextLine::tracked(ODFont::title(10, QFont::DemiBold), 2.8), ODColor::textTertiary);
    painter.fillRect(QRectF(0, headingHeight, width(), 1), ODColor::nestedSeam);
}

} // namespace kestrov
