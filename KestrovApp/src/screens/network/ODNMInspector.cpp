#include "screens/network/ODNMInspector.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMClearButton.h"
#include "screens/network/ODNMEvidenceRow.h"
#include "screens/network/ODNMGaugeRow.h"
#include "screens/network/ODNMMapLayout.h"
#include "screens/network/ODNMPalette.h"
#include "screens/network/ODNMSelectionHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QString badgeFor(ODNMInspectorDetail detail)
{
    switch (detail) {
    case ODNMInspectorDetail::connection:
        return QStringLiteral("SOCKET");
    case ODNMInspectorDetail::ssh:
        return QStringLiteral("SSH");
    case ODNMInspectorDetail::host:
    case ODNMInspectorDetail::summary:
        break;
    }
    return QStringLiteral("HOST");
}

} // namespace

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
    std::optional<ODNMHost> host = NetworkInspectorFigures::selectedHost(hosts, selectedID);
    const ODNMInspectorDetail detail = NetworkInspectorFigures::detail(host);
    if (m_built && summary == m_summary && host == m_selectedHost && detail == m_detail)
        return;
    m_summary = summary;
    m_selectedHost = std::move(host);
    m_detail = detail;
    m_clear->setVisible(m_selectedHost.has_value());
    rebuild();
}

void ODNMInspector::rebuild()
{
    m_built = true;
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("network-inspector-content"));
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(18, 16, 18, 18);
    m_column->setSpacing(0);
    if (!m_selectedHost) {
        auto* text = new QLabel(m_summary.aiSummary);
        text->setObjectName(QStringLiteral("network-inspector-summary"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(ODFont::title(12));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, ODColor::textMuted);
        text->setPalette(palette);
        m_column->addWidget(text);
    } else {
        const ODNMHost& host = *m_selectedHost;
        m_column->addWidget(new ODNMSelectionHeader(
            {host.ip, QString(), host.countryName().value_or(QStringLiteral("unknown")),
             host.asnLabel().value_or(QStringLiteral("unknown network")), badgeFor(m_detail), host.color()}));
        m_column->addWidget(new ODNMGaugeRow({host.score, host.color(), odnmNodeSubtitle(host)}));
        for (const SSHAuthEvent& event : host.sshEvents)
            m_column->addWidget(new ODNMEvidenceRow({host.color(), QStringLiteral("ssh ") + event.type, event.user,
                                                     QStringLiteral("×") + QString::number(event.attemptCount)}));
        for (const NetworkConnectionStat& socket : host.connections)
            m_column->addWidget(new ODNMEvidenceRow({host.color(), socket.processName.value_or(QStringLiteral("—")),
                                                     socket.localAddress + QStringLiteral(" → ") + socket.remoteAddress,
                                                     socket.state}));
    }
    m_column->addStretch(1);
    m_scroll->setWidget(m_content);
    // The scroll area fills what it holds; the inspector's own backing shows through instead.
    m_content->setAutoFillBackground(false);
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
