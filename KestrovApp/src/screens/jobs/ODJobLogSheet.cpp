#include "screens/jobs/ODJobLogSheet.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/EnabledDimmer.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODScrollBarStyle.h"
#include "design/surfaces/ODBackground.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/processes/ODProcessSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kestrov {

namespace {

QFont errorLineFont()
{
    return ODFont::mono(10);
}

} // namespace

ODJobLogSheet::ODJobLogSheet(
    const Preferences& preferences, SlurmClient client, SlurmJob job, ServerConfig server, QWidget* parent)
    : QDialog(parent)
    , m_log(new ODJobLog(std::move(client), job, std::move(server), this))
{
    setObjectName(QStringLiteral("job-log-sheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSheetSize);
    resize(idealSheetSize);
    auto* backdrop = new ODBackground(preferences, 1.0);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(backdrop);
    auto* column = new QVBoxLayout(backdrop);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(22);
    column->addWidget(new ODScreenHeading({QStringLiteral("Job log"), job.name + QStringLiteral(" · #") + job.id}));

    m_content = new QStackedWidget;
    m_noLog = new ODEmptyState({QStringLiteral("No log to tail"),
                                QStringLiteral("This job's StdOut is /dev/null, so SLURM isn't writing a log file for "
                                               "it.")});
    m_noLog->setObjectName(QStringLiteral("job-log-none"));
    m_content->addWidget(m_noLog);

    m_logPage = new QWidget;
    auto* logColumn = new QVBoxLayout(m_logPage);
    logColumn->setContentsMargins(0, 0, 0, 0);
    logColumn->setSpacing(8);
    m_logView = new QPlainTextEdit;
    m_logView->setObjectName(QStringLiteral("job-log-text"));
    m_logView->setReadOnly(true);
    m_logView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long lines wrap at the sheet's width, words that do not fit anywhere (a path, a progress bar) inside them.
    m_logView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_logView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_logView->setFrameShape(QFrame::NoFrame);
    m_logView->setFont(ODFont::mono(11));
    m_logView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }").arg(ODColor::textData.name()));
    ODScrollBarStyle::apply(m_logView);
    logColumn->addWidget(m_logView, 1);
    m_logError = ControlPaint::plainLabel({}, errorLineFont(), ODColor::red);
    m_logError->setObjectName(QStringLiteral("job-log-error-line"));
    m_logError->setWordWrap(true);
    m_logError->setMaximumHeight(int(std::ceil(2 * QFontMetricsF(errorLineFont()).lineSpacing())));
    logColumn->addWidget(m_logError);
    m_content->addWidget(m_logPage);

    m_errorPage = new QWidget;
    auto* errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(10);
    m_error = ControlPaint::plainLabel({}, ODFont::title(11, QFont::Medium), ODColor::red);
    m_error->setObjectName(QStringLiteral("job-log-error"));
    m_error->setWordWrap(true);
    errorColumn->addWidget(m_error);
    m_retry = new ODButton(QStringLiteral("Retry"), ODButton::Style::ghost);
    m_retry->setObjectName(QStringLiteral("job-log-retry"));
    connect(m_retry, &QAbstractButton::clicked, m_log, &ODJobLog::retry);
    errorColumn->addWidget(m_retry, 0, Qt::AlignLeft);
    errorColumn->addStretch(1);
    m_content->addWidget(m_errorPage);

    m_loadingPage = new QWidget;
    auto* loadingRow = new QHBoxLayout(m_loadingPage);
    loadingRow->setSpacing(8);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new ODProcessSpinner);
    loadingRow->addWidget(
        ControlPaint::plainLabel(QStringLiteral("loading log…"), ODFont::mono(11), ODColor::textTertiary));
    loadingRow->addStretch(1);
    m_content->addWidget(m_loadingPage);
    column->addWidget(m_content, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(10);
    m_refresh = new ODButton(QStringLiteral("Refresh"), ODButton::Style::ghost);
    m_refresh->setObjectName(QStringLiteral("job-log-refresh"));
    EnabledDimmer::follow(m_refresh);
    connect(m_refresh, &QAbstractButton::clicked, m_log, &ODJobLog::fetchLog);
    buttons->addWidget(m_refresh);
    buttons->addStretch(1);
    m_done = new ODButton(QStringLiteral("Done"), ODButton::Style::filled);
    m_done->setObjectName(QStringLiteral("job-log-done"));
    connect(m_done, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_done);
    column->addLayout(buttons);

    connect(m_log, &ODJobLog::changed, this, &ODJobLogSheet::render);
    render();

    // Nothing is fetched for a window the user cannot see; the loop goes on when it shows again.
    if (parent) {
        m_mainWindow = parent->window();
        m_mainWindow->installEventFilter(this);
        m_log->setPaused(!m_mainWindow->isVisible());
    }
}

bool ODJobLogSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mainWindow) {
        if (event->type() == QEvent::Hide)
            m_log->setPaused(true);
        else if (event->type() == QEvent::Show)
            m_log->setPaused(false);
    }
    return QDialog::eventFilter(watched, event);
}

void ODJobLogSheet::start()
{
    m_log->runAutoRefresh();
}

void ODJobLogSheet::done(int result)
{
    m_log->stop();
    QDialog::done(result);
}

void ODJobLogSheet::render()
{
    const ODJobLogContent content = m_log->content();
    switch (content) {
    case ODJobLogContent::noLog:
        m_content->setCurrentWidget(m_noLog);
        break;
    case ODJobLogContent::log:
        m_content->setCurrentWidget(m_logPage);
        break;
    case ODJobLogContent::error:
        m_content->setCurrentWidget(m_errorPage);
        break;
    case ODJobLogContent::loading:
        m_content->setCurrentWidget(m_loadingPage);
        break;
    }
    m_refresh->setEnabled(!m_log->noLog());
    m_error->setText(m_log->loadError().value_or(QString()));
    m_logError->setText(m_log->loadError().value_or(QString()));
    m_logError->setHidden(!m_log->loadError());
    if (m_log->logText() && m_log->scrollToken() != m_scrolledToken) {
        m_scrolledToken = m_log->scrollToken();
        // Plain text only; every successful fetch ends at the newest line, also when the text did not change.
        if (m_logView->toPlainText() != *m_log->logText())
            m_logView->setPlainText(*m_log->logText());
        QScrollBar* bar = m_logView->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

} // namespace kestrov
