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
class ODSourceDetailSheet;

// The "My Sessions" section: the viewer's own side of the lab servers. Its figures are worked out once per new
// snapshot; the cards keep their rows by identity across snapshots. Its one piece of view state is the origin
// whose detail sheet is open; the sheet follows every snapshot and closes, forgetting the choice, when the origin
// is no longer listed.
class ODSessionsScreen : public ODScreen {
    Q_OBJECT

public:
    explicit ODSessionsScreen(const ODScreenServices& services, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    const ODSessionsFigures& figures() const { return m_figures; }
    // The identity of the origin whose detail was asked for, and that origin while the snapshot still lists it.
    const std::optional<QString>& detailSourceID() const { return m_detailSourceID; }
    std::optional<ConnectionSource> selectedSource() const;
    // Opens the origin's detail sheet, as a click on its row does; clearDetail() closes it and forgets the choice,
    // as does a snapshot without the origin.
    void openSource(const ConnectionSource& source);
    void clearDetail();
    ODSourceDetailSheet* detailSheet() const { return m_sheet; }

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
    void syncSheet();

    ODScreenServices m_services;
    ODStageContext m_context;
    ODSessionsFigures m_figures;
    std::optional<QString> m_detailSourceID;
    ODSourceDetailSheet* m_sheet = nullptr;

    ODScreenHeading* m_heading;
    ODKPIRow* m_kpis;
    ODActiveSessionCard* m_active;
    ODLoginHistoryCard* m_logins;
    ODConnectionSourcesCard* m_sources;
    ODMyProcessesCard* m_processes;
    ODRecentCommandsCard* m_commands;
};

} // namespace kestrov
