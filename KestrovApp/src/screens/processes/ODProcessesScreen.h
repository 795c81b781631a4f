#pragma once

#include "screens/processes/ODProcessRequests.h"
#include "screens/processes/ProcessesFigures.h"
#include "stage/ODScreen.h"
#include "termination/RemoteProcessTerminationEligibility.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kestrov {

class ChipFlowLayout;
class ODChip;
class ODEmptyState;
class ODProcessDetailSheet;
class ODProcessPagerButton;
class ODProcessRow;
class WidgetFades;

// The Processes section: the snapshot's process table twenty rows a page, narrowed to one kind by the chips, with
// a kill control per row whose request goes to the store's termination actions. A request's outcome shows in its
// row for 4 s. All of its state is view state and goes with the screen.
class ODProcessesScreen : public ODScreen {
    Q_OBJECT

public:
    // `send` replaces the store's termination actions and `keep` the time an outcome shows (captures, tests);
    // without `send` requests go to the store.
    explicit ODProcessesScreen(const ODScreenServices& services,
                               ODProcessRequests::Send send = {},
                               std::chrono::milliseconds keep = ODProcessRequests::outcomeKept,
                               QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    // What a row's kill control offers for `process`: the store's verdict for the viewer's own process when the
    // owner is exactly the monitored user (and the viewer no superuser), else its general verdict; none when no
    // configured server carries the process's server name.
    std::optional<RemoteProcessTerminationEligibility> eligibility(const ProcessStat& process) const;
    // Sends SIGTERM through the store, unless a request for the process is already running. The eligibility is
    // not consulted here: the store and the server decide.
    void performKill(const ProcessStat& process);

    std::optional<ProcessKind> filter() const { return m_filter; }
    void setFilter(std::optional<ProcessKind> filter);
    qint64 storedPage() const { return m_page; }
    const ODProcessPage& shownPage() const { return m_shown; }
    std::optional<QString> detailProcessID() const { return m_detailProcessID; }
    // The process whose detail was asked for, while the snapshot still has it.
    std::optional<ProcessStat> detailProcess() const;
    // Opens the detail sheet of the process with identity `id`, as a click on its row does; clearDetail() closes it
    // and forgets the choice, as does a snapshot without the process.
    void openDetail(const QString& id);
    void clearDetail();
    ODProcessDetailSheet* detailSheet() const { return m_sheet; }
    // Replaces the clock that ages the sheet's "captured" fact (captures).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    ODProcessRequests& requests() const { return *m_requests; }

    bool showsNoProcesses() const;
    bool showsNoMatch() const;
    bool showsPager() const;
    QList<ODProcessRow*> rows() const { return m_rowOrder; }
    // Rows that join the page fade in, and rows that leave it fade out, over this; a kill cell's states cross-fade
    // over the other. Neither moves while the viewer asks for less motion.
    static constexpr double rowFadeSeconds = 0.25;
    static constexpr double killCellFadeSeconds = 0.15;
    const WidgetFades& rowFades() const { return *m_rowFades; }
    QList<ODChip*> chips() const { return m_chips; }
    QLabel* rangeLabel() const { return m_range; }
    QLabel* pageLabel() const { return m_pageText; }
    QLabel* footerLabel() const { return m_footer; }
    ODProcessPagerButton* previousButton() const { return m_previous; }
    ODProcessPagerButton* nextButton() const { return m_next; }

private:
    QWidget* makeHeader();
    QWidget* makeTable();
    QWidget* makePager();
    void storePage(qint64 page);
    void render();
    void renderChips();
    void renderRows();
    void syncSheet();

    ODScreenServices m_services;
    ODStageContext m_context;
    std::optional<ProcessKind> m_filter;
    qint64 m_page = 0;
    std::optional<QString> m_detailProcessID;
    ODProcessPage m_shown;
    QPointer<ODProcessRequests> m_requests;
    ODProcessDetailSheet* m_sheet = nullptr;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };

    ChipFlowLayout* m_chipFlow = nullptr;
    QList<ODChip*> m_chips;
    QList<ODProcessKindChip> m_chipValues;
    QWidget* m_noProcesses = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_noMatch = nullptr;
    QWidget* m_rowsPanel = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    WidgetFades* m_rowFades = nullptr;
    // By process identity; two servers of one name give their processes one identity, hence a list.
    QHash<QString, QList<ODProcessRow*>> m_rows;
    QList<ODProcessRow*> m_rowOrder;
    QWidget* m_pager = nullptr;
    QLabel* m_range = nullptr;
    QLabel* m_pageText = nullptr;
    ODProcessPagerButton* m_previous = nullptr;
    ODProcessPagerButton* m_next = nullptr;
    QLabel* m_footer = nullptr;
};

} // namespace kestrov
