#include "shell/ODSidebar.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/DamagedRects.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "shell/sidebar/ODBrandMark.h"
#include "shell/sidebar/ODChatSidebarButton.h"
#include "shell/sidebar/ODNavRow.h"
#include "shell/sidebar/ODSidebarFooter.h"
#include "shell/sidebar/ODSidebarStatusCard.h"
#include "stage/RedesignSections.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrov {

ODSidebar::ODSidebar(TelemetryStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_status(new ODSidebarStatusCard)
    , m_footer(new ODSidebarFooter)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(sidebarWidth);
    m_status->setObjectName(QStringLiteral("sidebarStatus"));
    m_footer->setObjectName(QStringLiteral("sidebarFooter"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(brandRow());
    auto* card = new QVBoxLayout;
    card->setContentsMargins(16, 0, 16, 12);
    card->addWidget(m_status);
    column->addLayout(card);
    column->addWidget(rowList(), 1);
    column->addWidget(new ODDivider);
    column->addWidget(m_footer);

    connect(&m_store, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::mode || field == StoreField::configuredServers || field == StoreField::viewerRole)
            rebuild();
    });
    rebuild();
}

QLayout* ODSidebar::brandRow()
{
    auto* row = new QHBoxLayout;
    // The copilot button's room for its badge's glow reaches past the row's margins; the tile keeps its place.
    const int glowRoom = ODChatSidebarButton::badgeRoom - ODChatSidebarButton::badgeOffset;
    row->setContentsMargins(16, 18 - glowRoom, 16 - glowRoom, 14 - glowRoom);
    row->setSpacing(10);
    row->addWidget(new ODBrandMark(this));
    QLabel* wordmark = ControlPaint::plainLabel(
        QStringLiteral("OrivDanth"), TextLine::tracked(ODFont::title(14, QFont::Bold), 0.28), ODColor::text, this);
    row->addWidget(wordmark);
    row->addStretch(1);
    row->addSpacing(6);
    m_copilot = new ODChatSidebarButton(this);
    m_copilot->setObjectName(QStringLiteral("copilotButton"));
    connect(m_copilot, &QAbstractButton::clicked, this, &ODSidebar::copilotToggled);
    row->addWidget(m_copilot);
    return row;
}

QWidget* ODSidebar::rowList()
{
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(10, 0, 10, 0);
    rows->setSpacing(2);
    for (const AppSection section : RedesignSections::visible()) {
        ODSidebarRow value;
        value.section = section;
        value.title = title(section);
        auto* row = new ODNavRow(value);
        row->setObjectName(QStringLiteral("nav-") + AppSections::key(section));
        connect(row, &QAbstractButton::clicked, this, [this, section] { emit sectionPicked(section); });
        rows->addWidget(row);
        m_rows.insert(section, row);
    }
    rows->addStretch(1);

    // The list scrolls when the window is short, without bars; whatever the desktop's colours, it stays clear.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sidebarRows"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    return scroll;
}

void ODSidebar::setSection(AppSection section)
{
    m_section = section;
    rebuild();
}

void ODSidebar::setStageContext(const ODStageContext& context)
{
    m_snapshot = context.snapshot;
    rebuild();
}

void ODSidebar::setCopilotState(const ODChatSidebarButton::State& state)
{
    m_copilotState = state;
    m_copilot->setState(m_copilotState, m_section);
}

ODSidebarStoreFacts ODSidebar::facts(const TelemetryStore& store)
{
    return {store.activeServer(), store.mode(), store.monitorUsername(), store.viewerRole()};
}

void ODSidebar::rebuild()
{
    m_model = ODSidebarViewModel::make(facts(m_store), m_snapshot, m_section);
    m_status->setValue({m_model.statusDot, m_model.serverName, m_model.modeText, m_model.clock});
    for (const ODSidebarRow& row : m_model.rows)
        m_rows.value(row.section)->setValue(row);
    m_footer->setValue({m_model.agentLine, m_model.userLine});
    m_copilot->setState(m_copilotState, m_section);
}

void ODSidebar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    DamagedRects::paint(painter, event->region(), [&](const QRect& part) {
        painter.fillRect(part, ODColor::sidebar);
        // Only the divider's stretch inside the damaged band: Qt splits a fill as tall as the sidebar over its
        // pool of threads before the clip applies (see DamagedRects).
        painter.fillRect(QRect(width() - 1, 0, 1, height()) & part, ODDivider::color());
    });
}

} // namespace kestrov
