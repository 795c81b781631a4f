#pragma once

#include "screens/jobs/JobsFigures.h"
#include "screens/jobs/ODJobTable.h"
#include "stage/ODScreen.h"

#include <QDateTime>
#include <QPointer>

#include <memory>

#include <optional>

class QLabel;

namespace kestrov {

class ODButton;
class ODEmptyState;
class ODJobLogSheet;
class ODJobSubmitWizard;
class ODJobsGPUStrip;
class ODJobsQueue;

// The Jobs section: the SLURM queue of the active server under a strip of the partition's GPUs, every user's jobs
// in squeue's order, with "log" and "cancel" on the monitored user's own. The queue is fetched when the screen
// shows, for every new snapshot while it shows, after each cancel and after a submission; "Submit job" opens the
// submit wizard and "log" the job's log sheet, each request recorded and announced while its sheet is open. All of
// its state goes with the screen.
class ODJobsScreen : public ODScreen {
    Q_OBJECT

public:
    // A job whose log was asked for, with the server its row came from.
    struct LogRequest {
        SlurmJob job;
        ServerConfig server;
    };

    explicit ODJobsScreen(const ODScreenServices& services, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    ODJobsQueue& queue() const { return *m_queue; }
    ODJobsContent content() const { return m_content; }
    // Fetches the queue again (after a submission).
    void refresh();
    void cancelJob(const SlurmJob& job);
    // Records the log request of an own row of the active server and opens its log sheet; nothing otherwise.
    void showLog(const SlurmJob& job);
    // The open log sheet, if any.
    ODJobLogSheet* logSheet() const;
    // Opens the submit wizard for the active server; nothing without one.
    void requestSubmit();
    // The open submit wizard, if any.
    ODJobSubmitWizard* submitWizard() const;
    bool isSubmitRequested() const { return m_submitRequested; }
    const std::optional<LogRequest>& logRequest() const { return m_logRequest; }
    // The sheet of a request closed.
    void clearSubmitRequest() { m_submitRequested = false; }
    void clearLogRequest() { m_logRequest.reset(); }

    QLabel* subtitleLabel() const { return m_subtitle; }
    ODButton* submitButton() const { return m_submit; }
    ODJobsGPUStrip* strip() const { return m_strip; }
    ODEmptyState* notice() const { return m_notice; }
    ODEmptyState* failedNotice() const { return m_failed; }
    ODJobTable* table() const { return m_table; }
    QLabel* errorLabel() const { return m_error; }
    bool showsCard() const;
    bool showsTable() const;

signals:
    void submitRequested();
    void logRequested(const kestrov::ODJobsScreen::LogRequest& request);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeTable();
    void render();

    ODScreenServices m_services;
    std::shared_ptr<const TelemetryCommandRunning> m_runner;
    ODJobsQueue* m_queue;
    QPointer<ODJobLogSheet> m_logSheet;
    QPointer<ODJobSubmitWizard> m_submitWizard;
    std::optional<QDateTime> m_timestamp;
    ODJobsContent m_content = ODJobsContent::noServer;
    bool m_submitRequested = false;
    std::optional<LogRequest> m_logRequest;

    QLabel* m_subtitle = nullptr;
    ODButton* m_submit = nullptr;
    ODJobsGPUStrip* m_strip = nullptr;
    QWidget* m_card = nullptr;
    ODEmptyState* m_notice = nullptr;
    QWidget* m_tablePanel = nullptr;
    ODEmptyState* m_failed = nullptr;
    ODJobTable* m_table = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace kestrov
