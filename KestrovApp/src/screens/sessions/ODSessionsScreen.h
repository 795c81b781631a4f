#pragma once

#include "screens/sessions/figures/SessionsFigures.h"
#include "stage/ODScreen.h"

#include <optional>

namespace kestrov {

class ODActiveSessionCard;
class ODConnectionSourcesCard;
class ODKPIRow;
class ODLoginHistoryCard;
class ODMyProcessesCard;
class ODRecentCommandsCard;
class ODScreenHeading;

// The "My Sessions" section: the viewer's own side of the lab servers. Its figures are worked out once per new
// snapshot; the cards keep their rows by identity across snapshots. Its one piece of view state is the origin
// whose detail was asked for.
class ODSessionsScreen : public ODScreen {
    Q_OBJECT

public:
    explicit ODSessionsScreen(const ODScreenServices& services, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    const ODSessionsFigures& figures() const { return m_figures; }
    // The identity of the origin whose detail was asked for, and that origin while the snapshot still lists it.
    const std::optional<QString>& detailSourceID() const { return m_detailSourceID; }
    std::optional<ConnectionSource> selectedSource() const;
    // Keeps the origin whose detail was asked for, as a click on its row does.
    void openSource(const ConnectionSource& source);

    ODScreenHeading* heading() const { return m_heading; }
    ODKPIRow* kpiRow() const { return m_kpis; }
    ODActiveSessionCard* activeSessionCard() const { return m_active; }
    ODLoginHistoryCard* loginHistoryCard() const { return m_logins; }
    ODConnectionSourcesCard* sourcesCard() const { return m_sources; }
    ODMyProcessesCard* processesCard() const { return m_processes; }
    ODRecentCommandsCard* commandsCard() const { return m_commands; }

private:
    QWidget* cardRow(QWidget* left, QWidget* right);
    void render();

    ODScreenServices m_services;
    ODStageContext m_context;
    ODSessionsFigures m_figures;
    std::optional<QString> m_detailSourceID;

    ODScreenHeading* m_heading;
    ODKPIRow* m_kpis;
    ODActiveSessionCard* m_active;
    ODLoginHistoryCard* m_logins;
    ODConnectionSourcesCard* m_sources;
    ODMyProcessesCard* m_processes;
    ODRecentCommandsCard* m_commands;
};

} // namespace kestrov
