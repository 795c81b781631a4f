#include "shell/ODShellView.h"

#include "copilot/ODChatEngine.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODBackground.h"
#include "screens/copilot/ODChatPanel.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODCopilotSlot.h"
#include "shell/ODSidebar.h"
#include "shell/SectionScreens.h"
#include "stage/AppRouter.h"
#include "stage/RedesignSections.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kestrov {

ODShellView::ODShellView(TelemetryStore& store,
                         AppRouter& router,
                         Preferences& preferences,
                         ODSettingsServices settings,
                         std::shared_ptr<const TelemetryCommandRunning> runner,
                         QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_router(router)
    , m_preferences(preferences)
    , m_backdrop(new ODBackground(preferences, backdropIntensity))
    , m_shell(new QWidget)
    , m_sidebar(new ODSidebar(store))
    , m_content(new ODContentSwitch(
          {store, preferences, [this](AppSection section) { navigate(section); }, std::move(runner), settings}))
    , m_chat(settings.copilotRunner ? new ODChatEngine(settings.copilotRunner, systemClock(), this)
                                    : new ODChatEngine(this))
    , m_chatPanel(new ODChatPanel(*m_chat, preferences))
    , m_copilot(new ODCopilotSlot(m_chatPanel))
{
    setObjectName(QStringLiteral("shell"));
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_backdrop);
    m_pages = new QStackedLayout(m_backdrop);

    auto* row = new QHBoxLayout(m_shell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_content, 1);
    row->addWidget(m_copilot);
    m_pages->addWidget(m_shell);

    connect(m_sidebar, &ODSidebar::sectionPicked, this, [this](AppSection section) { navigate(section); });
    connect(m_sidebar, &ODSidebar::copilotToggled, this, [this] { setCopilotOpen(!isCopilotOpen()); });
    connect(m_chat, &ODChatEngine::openChanged, this, &ODShellView::followCopilot);
    for (auto change : {&ODChatEngine::thinkingChanged, &ODChatEngine::unreadAnswerChanged,
                        &ODChatEngine::lastOutcomeFailedChanged}) {
        connect(m_chat, change, this, [this] {
            m_sidebar->setCopilotState(
                {m_chat->isOpen(), m_chat->isThinking(), m_chat->unreadAnswer(), m_chat->lastOutcomeFailed()});
        });
    }
    connect(&m_router, &AppRouter::pendingSectionChanged, this, &ODShellView::consumeRouterSignals);
    // A triage request is applied and cleared as soon as it comes, so a later section request is not overridden
    // by an address already dealt with.
    connect(&m_router, &AppRouter::pendingInboundTriageIPChanged, this, [this] {
        if (m_router.pendingInboundTriageIP())
            consumeRouterSignals();
    });
    connect(&m_store, &TelemetryStore::changed, this, &ODShellView::followStore);

    rebuildContext();
    arrange();
}

void ODShellView::navigate(std::optional<AppSection> section)
{
    const AppSection shown = RedesignSections::clamp(section);
    const bool changed = shown != m_section;
    m_section = shown;
    m_sidebar->setSection(m_section);
    if (!showsWizard())
        m_content->showSection(m_section, m_context);
    giveCopilotPage();
    if (changed)
        emit sectionChanged(m_section);
}

bool ODShellView::showsWizard() const
{
    return m_store.configuredServers().isEmpty() || m_wizardHoldOpen;
}

bool ODShellView::isCopilotOpen() const
{
    return m_chat->isOpen();
}

void ODShellView::setCopilotOpen(bool open)
{
    if (open)
        m_chat->open(m_section);
    else
        m_chat->close();
}

void ODShellView::followCopilot()
{
    const bool open = m_chat->isOpen();
    if (open)
        giveCopilotPage();
    m_copilot->setOpen(open, m_preferences.reduceMotion() ? Motion::none() : Motion::easeOut(copilotSlideSeconds));
    if (open)
        m_chatPanel->appeared();
    else
        m_chatPanel->disappeared();
    m_sidebar->setCopilotState({open, m_chat->isThinking(), m_chat->unreadAnswer(), m_chat->lastOutcomeFailed()});
}

void ODShellView::giveCopilotPage()
{
    const std::optional<ServerConfig> active = m_store.activeServer();
    m_chatPanel->setPage(m_section, m_context, active ? std::optional(active->name) : std::nullopt,
                         m_store.viewerRole() == ViewerRole::admin ? QStringLiteral("admin") : QStringLiteral("user"),
                         m_store.mode() == TelemetryMode::demo ? QStringLiteral("demo") : QStringLiteral("live"));
}

void ODShellView::consumeRouterSignals()
{
    if (const std::optional<AppSection> pending = m_router.pendingSection()) {
        navigate(pending);
        m_router.setPendingSection(std::nullopt);
    }
    if (m_router.pendingInboundTriageIP()) {
        navigate(AppSection::connectionMap);
        m_router.setPendingInboundTriageIP(std::nullopt);
    }
}

void ODShellView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_sidebar->setStageContext(m_context);
    navigate(m_section);
    consumeRouterSignals();
}

void ODShellView::followStore(StoreField field)
{
    switch (field) {
    case StoreField::snapshot:
        scheduleContext();
        break;
    case StoreField::configuredServers:
        // The monitored account follows the server list, and with it what the user's view holds.
        arrange();
        navigate(m_section);
        scheduleContext();
        break;
    case StoreField::viewerRole:
        navigate(m_section);
        scheduleContext();
        break;
    default:
        break;
    }
}

// The store writes the snapshot first and the history sample after it, in one piece of work: the context is
// built once that work is done, once however many writes it made.
void ODShellView::scheduleContext()
{
    if (m_contextPending)
        return;
    m_contextPending = true;
    QMetaObject::invokeMethod(this, &ODShellView::rebuildContext, Qt::QueuedConnection);
}

void ODShellView::rebuildContext()
{
    m_contextPending = false;
    // Screens show what the viewer may see: an administrator the whole lab, a user their own share of it.
    m_context = {m_store.visibleSnapshot(), m_store.visibleSnapshotHistory(), m_store.viewerRole() == ViewerRole::user};
    giveCopilotPage();
    // A hidden window's screen catches up when it shows again.
    if (!isVisible())
        return;
    m_sidebar->setStageContext(m_context);
    m_content->setStageContext(m_context);
}

void ODShellView::arrange()
{
    if (showsWizard()) {
        if (!m_wizard) {
            m_content->clear();
            m_wizard = SectionScreens::makeWizard(
                {m_store, m_preferences, [this](AppSection section) { navigate(section); }},
                [this] { setWizardHoldOpen(true); }, [this] { setWizardHoldOpen(false); });
            m_pages->addWidget(m_wizard);
        }
        m_pages->setCurrentWidget(m_wizard);
        return;
    }
    if (m_wizard) {
        // The wizard may be finishing inside its own click; it goes once the event loop is back.
        m_pages->removeWidget(m_wizard);
        m_wizard->hide();
        m_wizard->deleteLater();
        m_wizard = nullptr;
    }
    m_pages->setCurrentWidget(m_shell);
    m_content->showSection(m_section, m_context);
}

void ODShellView::setWizardHoldOpen(bool hold)
{
    m_wizardHoldOpen = hold;
    arrange();
}

} // namespace kestrov
