#include "screens/jobs/ODJobsScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ODButton.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/jobs/ODJobLogSheet.h"
#include "screens/jobs/ODJobSubmitWizard.h"
#include "screens/jobs/ODJobsColumnHeader.h"
#include "screens/jobs/ODJobsGPUStrip.h"
#include "screens/jobs/ODJobsQueue.h"
#include "ssh/SSHCommandRunner.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace kestrov {

namespace {

std::shared_ptr<const TelemetryCommandRunning> runnerOf(const ODScreenServices& services)
{
    return services.runner ? services.runner : std::make_shared<SSHCommandRunner>();
}

QFont errorFont()
{
    return ODFont::mono(10);
}

} // namespace

ODJobsScreen::ODJobsScreen(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
    , m_runner(runnerOf(services))
    , m_queue(new ODJobsQueue(
          SlurmClient(m_runner),
          [&store = services.store] { return store.activeServer(); },
          [&store = services.store] { return store.monitorUsername(); },
          this))
{
    setObjectName(QStringLiteral("jobs-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());

    m_strip = new ODJobsGPUStrip;
    auto* strip = new QWidget;
    auto* stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(0, 0, 0, 12);
    stripColumn->addWidget(m_strip);
    column->addWidget(strip);

    auto* card = new ODCard(17);
    card->setObjectName(QStringLiteral("jobs-card"));
    m_notice = new ODEmptyState;
    m_notice->setObjectName(QStringLiteral("jobs-notice"));
    card->setContent(m_notice);
    m_card = card;
    column->addWidget(m_card);
    column->addWidget(makeTable());

    m_error = ControlPaint::plainLabel({}, errorFont(), ODColor::red);
    m_error->setObjectName(QStringLiteral("jobs-error"));
    m_error->setWordWrap(true);
    m_error->setContentsMargins(0, 10, 0, 0);
    // At most two lines; a longer text is cut at the second.
    m_error->setMaximumHeight(10 + int(std::ceil(2 * QFontMetricsF(errorFont()).lineSpacing())));
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_error);
    column->addStretch(1);

    connect(m_queue, &ODJobsQueue::changed, this, &ODJobsScreen::render);
    // A new active server shows in the subtitle at once, and the old server's rows lose their actions.
    connect(&m_services.store, &TelemetryStore::changed, this, [this](StoreField field) {
        if (field == StoreField::configuredServers)
            render();
    });
    m_table->setOnAction([this](const SlurmJob& job, ODJobTable::Button button) {
        if (button == ODJobTable::Button::cancel)
            cancelJob(job);
        else
            showLog(job);
    });
    render();
}

QWidget* ODJobsScreen::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 16);
    row->setSpacing(0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title = ControlPaint::plainLabel(QStringLiteral("Jobs"), ODFont::title(22, QFont::Bold), ODColor::text);
    titles->addWidget(title);
    m_subtitle = ControlPaint::plainLabel({}, ODFont::title(12, QFont::Medium), ODColor::textTertiary);
    m_subtitle->setObjectName(QStringLiteral("jobs-subtitle"));
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    row->addSpacing(12);
    m_submit = new ODButton(QStringLiteral("Submit job"), ODButton::Style::filled);
    m_submit->setObjectName(QStringLiteral("jobs-submit"));
    connect(m_submit, &QAbstractButton::clicked, this, &ODJobsScreen::requestSubmit);
    row->addWidget(m_submit, 0, Qt::AlignTop);
    return header;
}

QWidget* ODJobsScreen::makeTable()
{
    auto* panel = new ODSurface(ODSurface::Look::glass, 16, 0, false);
    panel->setObjectName(QStringLiteral("jobs-table"));
    auto* table = new QWidget;
    auto* column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ODJobsColumnHeader);
    m_failed = new ODEmptyState;
    m_failed->setObjectName(QStringLiteral("jobs-load-failed"));
    m_failed->setMinimumHeight(200);
    column->addWidget(m_failed);
    m_table = new ODJobTable(m_services.preferences);
    column->addWidget(m_table);
    panel->setContent(table);
    m_tablePanel = panel;
    return panel;
}

void ODJobsScreen::setStageContext(const ODStageContext& context)
{
    const QDateTime timestamp = context.snapshot.timestamp;
    if (m_timestamp == timestamp)
        return;
    m_timestamp = timestamp;
    // While hidden the screen fetches nothing; it fetches when it shows.
    if (isVisible())
        m_queue->refresh();
}

void ODJobsScreen::showEvent(QShowEvent* event)
{
    ODScreen::showEvent(event);
    m_queue->refresh();
}

void ODJobsScreen::refresh()
{
    m_queue->refresh();
}

void ODJobsScreen::cancelJob(const SlurmJob& job)
{
    m_queue->cancelJob(job);
}

void ODJobsScreen::showLog(const SlurmJob& job)
{
    const std::optional<ServerConfig> server = m_services.store.activeServer();
    if (!server || !m_queue->rowsAreActive() || !JobsFigures::isOwn(job, m_services.store.monitorUsername()))
        return;
    m_logRequest = LogRequest{job, *server};
    emit logRequested(*m_logRequest);
    if (m_logSheet)
        return;
    m_logSheet = new ODJobLogSheet(m_services.preferences, SlurmClient(m_runner), job, *server, this);
    connect(m_logSheet, &QDialog::finished, this, [this] {
        clearLogRequest();
        if (m_logSheet)
            m_logSheet->deleteLater();
    });
    m_logSheet->show();
    m_logSheet->start();
}

ODJobLogSheet* ODJobsScreen::logSheet() const
{
    return m_logSheet;
}

void ODJobsScreen::requestSubmit()
{
    const std::optional<ServerConfig> server = m_services.store.activeServer();
    if (!server)
        return;
    m_submitRequested = true;
    emit submitRequested();
    if (m_submitWizard)
        return;
    m_submitWizard = new ODJobSubmitWizard(
        m_services.preferences, SlurmClient(m_runner), server, m_services.store.monitorUsername(),
        [this](const QString&) { refresh(); }, systemClock(), this);
    connect(m_submitWizard, &QDialog::finished, this, [this] {
        clearSubmitRequest();
        if (m_submitWizard)
            m_submitWizard->deleteLater();
    });
    m_submitWizard->show();
}

ODJobSubmitWizard* ODJobsScreen::submitWizard() const
{
    return m_submitWizard;
}

bool ODJobsScreen::showsCard() const
{
    return !m_card->isHidden();
}

bool ODJobsScreen::showsTable() const
{
    return !m_tablePanel->isHidden();
}

void ODJobsScreen::render()
{
    const TelemetryStore& store = m_services.store;
    const std::optional<ServerConfig> active = store.activeServer();
    const QList<SlurmJob>& jobs = m_queue->jobs();
    m_content = JobsFigures::content(active.has_value(), !jobs.isEmpty(), m_queue->loadError(), m_queue->isLoading());

    const bool queueRead = m_queue->rowsAreActive();
    m_subtitle->setText(JobsFigures::subtitle(active, queueRead));
    m_submit->setEnabled(active.has_value());
    m_strip->parentWidget()->setHidden(!active);
    m_strip->setValue(JobsFigures::strip(jobs, queueRead, m_queue->partitionGPUs()));

    const std::optional<ODJobsNotice> notice = JobsFigures::notice(m_content, m_queue->loadError());
    const bool inTable = m_content == ODJobsContent::loadFailed || m_content == ODJobsContent::table;
    m_card->setHidden(inTable);
    m_tablePanel->setHidden(!inTable);
    if (notice)
        (inTable ? m_failed : m_notice)->setValue({notice->title, notice->hint});
    m_failed->setHidden(m_content != ODJobsContent::loadFailed);
    m_table->setHidden(m_content != ODJobsContent::table);

    const QString user = store.monitorUsername();
    const bool actionable = queueRead;
    // A fetch changes few of thousands of rows: a row whose job, ownership and action stay is taken over as it
    // was, which spares working out its texts again.
    const QList<ODJobTableRow>& shown = m_table->rows();
    QList<ODJobTableRow> rows;
    rows.reserve(jobs.size());
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const SlurmJob& job = jobs[i];
        const bool own = JobsFigures::isOwn(job, user);
        const bool canceling = m_queue->isCanceling(job.id);
        const ODJobTableRow* before
            = i < shown.size() && shown[i].job.id == job.id ? &shown[i] : m_table->rowOf(job.id);
        if (before && before->isOwn == own && before->figures.action == JobsFigures::action(own, canceling, actionable)
            && before->job == job)
            rows.append(*before);
        else
            rows.append({job, own, JobsFigures::row(job, own, canceling, actionable)});
    }
    m_table->setRows(std::move(rows));

    const std::optional<QString> error
        = JobsFigures::errorLine(m_content, m_queue->loadError(), m_queue->cancelError());
    m_error->setText(error.value_or(QString()));
    m_error->setHidden(!error);
}

} // namespace kestrov
