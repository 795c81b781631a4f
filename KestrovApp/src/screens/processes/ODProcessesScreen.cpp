#include "screens/processes/ODProcessesScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ODChip.h"
#include "design/layout/ChipFlowLayout.h"
#include "design/motion/WidgetFades.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/processes/ODProcessColumnHeader.h"
#include "screens/processes/ODProcessDetailSheet.h"
#include "screens/processes/ODProcessKillCell.h"
#include "screens/processes/ODProcessPagerButton.h"
#include "screens/processes/ODProcessRow.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// Requests go to the store, which works out the requester's rights itself.
ODProcessRequests::Send storeSender(TelemetryStore& store)
{
    return [&store](const ProcessStat& process, ODTerminationPath path) {
        return path == ODTerminationPath::own ? store.terminateOwnProcess(process, RemoteProcessSignal::terminate)
                                              : store.terminateProcess(process, RemoteProcessSignal::terminate);
    };
}

} // namespace

ODProcessesScreen::ODProcessesScreen(const ODScreenServices& services,
                                     ODProcessRequests::Send send,
                                     std::chrono::milliseconds keep,
                                     QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
    , m_requests(new ODProcessRequests(send ? std::move(send) : storeSender(services.store), keep, this))
{
    setObjectName(QStringLiteral("processes-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());

    m_noProcesses = new ODCard(17);
    m_noProcesses->setObjectName(QStringLiteral("processes-none"));
    static_cast<ODCard*>(m_noProcesses)
        ->setContent(new ODEmptyState({QStringLiteral("No processes reporting"),
                                       QStringLiteral("Process telemetry will appear once a connected server reports "
                                                      "its process table.")}));
    column->addWidget(m_noProcesses);

    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(makeTable());
    content->addWidget(makePager());
    m_footer = ControlPaint::plainLabel({}, ODFont::mono(10), ODColor::textDim);
    m_footer->setObjectName(QStringLiteral("processes-footer"));
    m_footer->setContentsMargins(0, 10, 0, 0);
    content->addWidget(m_footer);
    column->addWidget(m_content);
    column->addStretch(1);

    connect(m_requests, &ODProcessRequests::changed, this, &ODProcessesScreen::renderRows);
    connect(m_requests, &ODProcessRequests::changed, this, &ODProcessesScreen::syncSheet);
    render();
}

QWidget* ODProcessesScreen::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 16);
    row->setSpacing(6);
    QLabel* title
        = ControlPaint::plainLabel(QStringLiteral("Processes"), ODFont::title(22, QFont::Bold), ODColor::text);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(title, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addStretch(1);
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("processes-chips"));
    m_chipFlow = new ChipFlowLayout(ODChipFlow{6, 6}, chips);
    row->addWidget(chips, 0, Qt::AlignTop);
    return header;
}

QWidget* ODProcessesScreen::makeTable()
{
    auto* panel = new ODSurface(ODSurface::Look::glass, 16, 0, false);
    panel->setObjectName(QStringLiteral("processes-table"));
    auto* table = new QWidget;
    auto* column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ODProcessColumnHeader);

    m_noMatch = new ODEmptyState({QStringLiteral("No processes match this filter"),
                                  QStringLiteral("Pick a different kind, or choose \u201call\u201d to see the full "
                                                 "table.")});
    m_noMatch->setObjectName(QStringLiteral("processes-no-match"));
    m_noMatch->setMinimumHeight(220);
    column->addWidget(m_noMatch);

    m_rowsPanel = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsPanel);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowFades = new WidgetFades(m_rowsPanel);
    column->addWidget(m_rowsPanel);
    panel->setContent(table);
    return panel;
}

QWidget* ODProcessesScreen::makePager()
{
    m_pager = new QWidget;
    m_pager->setObjectName(QStringLiteral("processes-pager"));
    auto* row = new QHBoxLayout(m_pager);
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(12);
    m_range = ControlPaint::plainLabel({}, ODFont::mono(10), ODColor::textTertiary);
    m_range->setObjectName(QStringLiteral("processes-range"));
    row->addWidget(m_range);
    row->addStretch(1);
    m_previous = new ODProcessPagerButton(QStringLiteral("chevron.left"));
    m_previous->setObjectName(QStringLiteral("processes-previous"));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { storePage(m_shown.previous()); });
    row->addWidget(m_previous);
    m_pageText = ControlPaint::plainLabel({}, ODFont::mono(10.5), ODColor::textData);
    m_pageText->setObjectName(QStringLiteral("processes-page"));
    m_pageText->setAlignment(Qt::AlignCenter);
    m_pageText->setMinimumWidth(78);
    row->addWidget(m_pageText);
    m_next = new ODProcessPagerButton(QStringLiteral("chevron.right"));
    m_next->setObjectName(QStringLiteral("processes-next"));
    connect(m_next, &QAbstractButton::clicked, this, [this] { storePage(m_shown.next()); });
    row->addWidget(m_next);
    return m_pager;
}

void ODProcessesScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    render();
    // A process that left the snapshot takes its sheet and the choice with it.
    if (m_detailProcessID && !detailProcess())
        clearDetail();
    else
        syncSheet();
}

std::optional<RemoteProcessTerminationEligibility> ODProcessesScreen::eligibility(const ProcessStat& process) const
{
    const TelemetryStore& store = m_services.store;
    if (ODProcessesFigures::terminationPath(process, store.isSuperuser(), store.monitorUsername())
        == ODTerminationPath::own)
        return store.ownProcessTerminationEligibility(process);
    return store.processTerminationEligibility(process);
}

void ODProcessesScreen::performKill(const ProcessStat& process)
{
    const TelemetryStore& store = m_services.store;
    m_requests->request(process,
                        ODProcessesFigures::terminationPath(process, store.isSuperuser(), store.monitorUsername()));
}

void ODProcessesScreen::setFilter(std::optional<ProcessKind> filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    m_page = 0;
    render();
}

std::optional<ProcessStat> ODProcessesScreen::detailProcess() const
{
    if (!m_detailProcessID)
        return std::nullopt;
    const QList<ProcessStat>& processes = m_context.snapshot.processes;
    const auto found = std::ranges::find_if(
        processes, [&](const ProcessStat& process) { return process.id() == *m_detailProcessID; });
    return found == processes.end() ? std::nullopt : std::optional(*found);
}

void ODProcessesScreen::openDetail(const QString& id)
{
    m_detailProcessID = id;
    syncSheet();
}

void ODProcessesScreen::clearDetail()
{
    m_detailProcessID.reset();
    ODDetailSheet::discard(m_sheet, this);
}

void ODProcessesScreen::syncSheet()
{
    const std::optional<ProcessStat> process = detailProcess();
    if (!process) {
        ODDetailSheet::discard(m_sheet, this);
        return;
    }
    if (!m_sheet) {
        m_sheet = new ODProcessDetailSheet(m_services.preferences, this);
        connect(m_sheet, &ODDetailSheet::closed, this, &ODProcessesScreen::clearDetail);
    }
    const QString id = process->id();
    m_sheet->setInput(
        {*process, eligibility(*process), m_requests->isTerminating(id), m_requests->lastResult(id), m_clock()});
    if (!m_sheet->isVisible())
        m_sheet->show();
}

bool ODProcessesScreen::showsNoProcesses() const
{
    return !m_noProcesses->isHidden();
}

bool ODProcessesScreen::showsNoMatch() const
{
    return !m_content->isHidden() && !m_noMatch->isHidden();
}

bool ODProcessesScreen::showsPager() const
{
    return !m_content->isHidden() && !m_pager->isHidden();
}

void ODProcessesScreen::storePage(qint64 page)
{
    m_page = page;
    render();
}

void ODProcessesScreen::render()
{
    renderChips();
    const bool none = m_context.snapshot.processes.isEmpty();
    m_noProcesses->setHidden(!none);
    m_content->setHidden(none);
    renderRows();
    if (none)
        return;
    m_noMatch->setHidden(m_shown.count > 0);
    m_rowsPanel->setHidden(m_shown.count == 0);
    m_pager->setHidden(!m_shown.showsPager());
    m_range->setText(m_shown.rangeText());
    m_pageText->setText(m_shown.pageText());
    m_previous->setEnabled(m_shown.canGoBack());
    m_next->setEnabled(m_shown.canGoForward());
    const TelemetryStore& store = m_services.store;
    m_footer->setText(ODProcessesFigures::footer(store.isSuperuser(), store.viewerRole()));
}

void ODProcessesScreen::renderChips()
{
    const QList<ODProcessKindChip> values
        = ODProcessesFigures::chips(ODProcessesFigures::kindsPresent(m_context.snapshot.processes), m_filter);
    if (values == m_chipValues)
        return;
    const bool sameKinds
        = std::ranges::equal(values, m_chipValues, {}, &ODProcessKindChip::kind, &ODProcessKindChip::kind);
    m_chipValues = values;
    if (sameKinds) {
        for (qsizetype i = 0; i < values.size(); ++i)
            m_chips[i]->setValue(values[i].value);
        return;
    }
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const ODProcessKindChip& chip : values) {
        auto* widget = new ODChip(chip.value, [this, kind = chip.kind] { setFilter(kind); });
        widget->setObjectName(QStringLiteral("process-chip-") + widget->value().label);
        m_chipFlow->addWidget(widget);
        m_chips.append(widget);
    }
}

// Rows are kept by process identity, so a row that stays on the page keeps its hover and its bars glide.
void ODProcessesScreen::renderRows()
{
    m_shown = ODProcessesFigures::page(ODProcessesFigures::filtered(m_context.snapshot.processes, m_filter), m_page);
    QHash<QString, QList<ODProcessRow*>> kept;
    m_rowOrder.clear();
    const bool reduceMotion = m_services.preferences.reduceMotion();
    m_rowFades->setMotion(reduceMotion ? Motion::none() : Motion::easeOut(rowFadeSeconds));
    QList<ODProcessRow*> entering;
    for (const ProcessStat& process : m_shown.rows) {
        const QString id = process.id();
        const auto spare = m_rows.find(id);
        ODProcessRow* row = spare != m_rows.end() && !spare->isEmpty() ? spare->takeFirst() : nullptr;
        if (!row)
            entering.append(row = new ODProcessRow);
        row->killCell()->setMotion(reduceMotion ? Motion::none() : Motion::easeOut(killCellFadeSeconds));
        row->setInput({process, m_requests->isTerminating(id), m_requests->lastResult(id), eligibility(process),
                       [this, process] { performKill(process); }, [this, id] { openDetail(id); }});
        kept[id].append(row);
        m_rowOrder.append(row);
    }
    for (const QList<ODProcessRow*>& left : std::as_const(m_rows)) {
        for (ODProcessRow* leaving : left)
            m_rowFades->leave(leaving);
        qDeleteAll(left);
    }
    m_rows = kept;
    while (QLayoutItem* item = m_rowsLayout->takeAt(0))
        delete item;
    for (ODProcessRow* row : m_rowOrder)
        m_rowsLayout->addWidget(row);
    for (ODProcessRow* row : entering)
        m_rowFades->enter(row);
}

} // namespace kestrov
