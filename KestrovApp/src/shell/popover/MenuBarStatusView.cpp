#include "shell/popover/MenuBarStatusView.h"

#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuBarStatusModel.h"
#include "shell/popover/MenuButton.h"
#include "shell/popover/MenuPopoverViews.h"
#include "stage/AppRouter.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int spacing = 14;
constexpr int inset = 16;

MenuButton* sectionButton(const QString& text,
                          const QString& symbol,
                          MenuButton::Style style,
                          const QColor& tint,
                          const QString& help,
                          const QString& name)
{
    auto* button = new MenuButton(text, symbol, style, tint);
    button->setToolTip(help);
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

MenuBarStatusView::MenuBarStatusView(
    TelemetryStore& store, AppRouter& router, Actions actions, Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_router(router)
    , m_actions(std::move(actions))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("menuBarStatusView"));
    setFixedWidth(width);
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(spacing);

    MenuButton* overview = sectionButton(
        QStringLiteral("Overview"), QStringLiteral("gauge.with.dots.needle.67percent"), MenuButton::Style::prominent,
        SystemPalette::indigo,
        QStringLiteral("Open the Dashboard — summary of what's happening across servers, runs, and alerts."),
        QStringLiteral("popoverOverview"));
    m_controls = sectionButton(QStringLiteral("Controls"), QStringLiteral("slider.horizontal.3"),
                               MenuButton::Style::bordered, SystemPalette::pink,
                               QStringLiteral("Start/stop vLLM and pick which model each inference server serves."),
                               QStringLiteral("popoverControls"));
    m_aiDanth = sectionButton(
        QStringLiteral("AI Danth"), QStringLiteral("bolt.horizontal.circle"), MenuButton::Style::bordered,
        SystemPalette::pink,
        QStringLiteral("Open the Quarn operator console — gateway model picker, vLLM logs, live tok/s."),
        QStringLiteral("popoverAIDanth"));
    connect(overview, &QAbstractButton::clicked, this, &MenuBarStatusView::openOverview);
    connect(m_controls, &QAbstractButton::clicked, this, [this] { openSection(AppSection::controls); });
    connect(m_aiDanth, &QAbstractButton::clicked, this, [this] { openSection(AppSection::aiDanth); });

    auto* open = new MenuButton(QStringLiteral("Open"), QStringLiteral("macwindow"), MenuButton::Style::bordered);
    open->setObjectName(QStringLiteral("popoverOpen"));
    open->setMinimumContentWidth(82);
    auto* quit = new MenuButton(QStringLiteral("Quit"), QStringLiteral("power"), MenuButton::Style::bordered);
    quit->setObjectName(QStringLiteral("popoverQuit"));
    quit->setMinimumContentWidth(66);
    quit->setToolTip(QStringLiteral("Quit ORIV Danth. The kestrov-agent daemons on the servers keep running."));
    connect(open, &QAbstractButton::clicked, this, [this] { showMainWindow(); });
    connect(quit, &QAbstractButton::clicked, this, [this] { m_actions.quit(); });
    auto* footer = new QHBoxLayout;
    footer->setSpacing(12);
    footer->addWidget(open, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    footer->addWidget(quit, 0, Qt::AlignVCenter);

    for (MenuButton* button : {overview, m_controls, m_aiDanth})
        m_column->addWidget(button);
    m_column->addLayout(footer);

    connect(&m_store, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::viewerRole || field == StoreField::configuredServers)
            updateSectionButtons();
    });
    updateSectionButtons();

    setContent(new MenuPopoverViews(
        m_store, std::move(clock), [this](const QString& ip) { triage(ip); },
        [this](const ServerConfig& server) {
            if (m_actions.openTerminal)
                m_actions.openTerminal(server);
        }));
}

void MenuBarStatusView::setContent(QWidget* content)
{
    delete m_content;
    m_content = content;
    if (m_content)
        m_column->insertWidget(0, m_content);
}

void MenuBarStatusView::openOverview()
{
    openSection(AppSection::dashboard);
}

void MenuBarStatusView::openSection(AppSection section)
{
    m_router.setPendingSection(section);
    showMainWindow();
}

void MenuBarStatusView::triage(const QString& ip)
{
    m_router.setPendingSection(AppSection::connectionMap);
    m_router.setPendingInboundTriageIP(ip);
    showMainWindow();
}

void MenuBarStatusView::showMainWindow()
{
    m_actions.openMainWindow();
    m_actions.dismiss();
}

void MenuBarStatusView::updateSectionButtons()
{
    const bool offered = MenuBarStatusModel::sectionButtonsOffered(m_store.viewerRole(), m_store.configuredServers());
    m_controls->setVisible(offered);
    m_aiDanth->setVisible(offered);
}

} // namespace kestrov
