#pragma once

#include "screens/jobs/ODJobLog.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace kestrov {

class ODButton;
class ODEmptyState;
class Preferences;

// The job log sheet: "Job log" with the job's name and id, then the first of no log, the log (read-only, selectable,
// scrolled to its end after every successful fetch, with a failed fetch's error under it), the error with "Retry",
// or "loading log…"; "Refresh" and "Done" below. It looks the StdOut path up and tails the file every 5 s while it
// is open, but starts no fetch of that loop while the window it was opened over is hidden; closing it ("Done",
// Escape) stops the loop, and an answer that comes later is dropped.
class ODJobLogSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize minimumSheetSize{560, 420};
    static constexpr QSize idealSheetSize{640, 480};

    ODJobLogSheet(const Preferences& preferences,
                  SlurmClient client,
                  SlurmJob job,
                  ServerConfig server,
                  QWidget* parent = nullptr);

    // Starts the lookup and the loop (the sheet shows first).
    void start();
    ODJobLog& log() const { return *m_log; }

    QPlainTextEdit* logView() const { return m_logView; }
    QLabel* logErrorLabel() const { return m_logError; }
    QLabel* errorLabel() const { return m_error; }
    ODButton* retryButton() const { return m_retry; }
    ODButton* refreshButton() const { return m_refresh; }
    ODButton* doneButton() const { return m_done; }
    ODEmptyState* noLogState() const { return m_noLog; }
    ODJobLogContent shownContent() const { return m_log->content(); }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();

    ODJobLog* m_log;
    QStackedWidget* m_content = nullptr;
    ODEmptyState* m_noLog = nullptr;
    QWidget* m_logPage = nullptr;
    QPlainTextEdit* m_logView = nullptr;
    QLabel* m_logError = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_error = nullptr;
    ODButton* m_retry = nullptr;
    QWidget* m_loadingPage = nullptr;
    ODButton* m_refresh = nullptr;
    ODButton* m_done = nullptr;
    QWidget* m_mainWindow = nullptr;
    int m_scrolledToken = -1;
};

} // namespace kestrov
