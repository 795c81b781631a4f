#pragma once

#include "shell/sidebar/ODChatSidebarButton.h"
#include "shell/sidebar/ODSidebarViewModel.h"
#include "stage/AppSection.h"
#include "stage/ODStageContext.h"

#include <QHash>
#include <QWidget>

namespace kestrov {

class ODNavRow;
class ODSidebarFooter;
class ODSidebarStatusCard;
class TelemetryStore;

// The main window's left column: the product mark with the copilot's button, the monitored server's status, one
// row per offered section with its colour and live count, and a footer naming the agent and the monitored user.
// It keeps nothing of its own: everything is derived again whenever the store, the snapshot or the section changes.
// Picking a row asks the shell for its section; the shell answers with setSection().
class ODSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 214;

    explicit ODSidebar(TelemetryStore& store, QWidget* parent = nullptr);

    void setSection(AppSection section);
    void setStageContext(const ODStageContext& context);
    // The copilot's panel and conversation, for its button.
    void setCopilotState(const ODChatSidebarButton::State& state);
    ODChatSidebarButton* copilotButton() const { return m_copilot; }

    const ODSidebarViewModel& model() const { return m_model; }
    static ODSidebarStoreFacts facts(const TelemetryStore& store);

signals:
    void sectionPicked(kestrov::AppSection section);
    void copilotToggled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLayout* brandRow();
    QWidget* rowList();
    void rebuild();

    TelemetryStore& m_store;
    AppSection m_section = AppSection::dashboard;
    AppSnapshot m_snapshot;
    ODChatSidebarButton::State m_copilotState;
    ODSidebarViewModel m_model;

    ODChatSidebarButton* m_copilot = nullptr;
    ODSidebarStatusCard* m_status;
    QHash<AppSection, ODNavRow*> m_rows;
    ODSidebarFooter* m_footer;
};

} // namespace kestrov
