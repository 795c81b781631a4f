#pragma once

#include "slurm/SlurmClient.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace kestrov {

// What the job log sheet shows, in the order the states win.
enum class ODJobLogContent {
    noLog, // the job writes no output file: "No log to tail"
    log, // a fetch succeeded (an empty file gives an empty log)
    error, // no log yet and the last request failed: the error with "Retry"
    loading, // nothing yet
};

// The log of one job as the log sheet keeps it: the job's StdOut path, looked up once, and the last 200 lines of
// that file, fetched at once and again a period after each fetch ends (so a slow fetch stretches the period).
// One fetch runs at a time: a fetch asked for while one is under way ("Refresh", "Retry") runs once it has ended,
// however often it was asked for. While paused (the main window is hidden) the loop starts no fetch; the fetch it
// owes runs when the pause ends. After stop() no command starts and a late answer changes nothing.
class ODJobLog : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 tailLines = 200;
    static constexpr std::chrono::milliseconds period{5000};

    ODJobLog(SlurmClient client, SlurmJob job, ServerConfig server, QObject* parent = nullptr);

    static ODJobLogContent
    content(bool noLog, const std::optional<QString>& logText, const std::optional<QString>& loadError);
    ODJobLogContent content() const { return content(m_noLog, m_logText, m_loadError); }

    // Looks the path up, then tails the file and keeps tailing it; a failed lookup shows its error and starts no
    // loop; no path means no log.
    void runAutoRefresh();
    // One fetch: the path first when it is not known (a failed lookup is swallowed), then one tail; no loop.
    void fetchLog();
    // "Retry": with a known path one fetch, else the lookup and the loop again.
    void retry();
    // The sheet closed: nothing starts any more.
    void stop();
    // Holds the loop's next fetch back until the pause ends; "Refresh" and "Retry" still fetch.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    const SlurmJob& job() const { return m_job; }
    const std::optional<QString>& logText() const { return m_logText; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    const std::optional<QString>& logPath() const { return m_logPath; }
    bool noLog() const { return m_noLog; }
    // Raised by one after every successful fetch: the log scrolls to its end each time.
    int scrollToken() const { return m_scrollToken; }
    QTimer& timer() { return m_timer; }

signals:
    void changed();

private:
    void tail(bool continuesLoop);
    // The loop's next fetch, now or when the pause ends.
    void loopFetch();

    SlurmClient m_client;
    SlurmJob m_job;
    ServerConfig m_server;
    std::optional<QString> m_logText;
    std::optional<QString> m_loadError;
    std::optional<QString> m_logPath;
    bool m_noLog = false;
    bool m_looping = false;
    bool m_stopped = false;
    bool m_paused = false;
    bool m_fetchOwed = false;
    bool m_tailing = false; // a fetch is under way
    bool m_tailOwed = false; // another was asked for meanwhile
    bool m_owedContinuesLoop = false;
    int m_scrollToken = 0;
    quint64 m_lastRequest = 0;
    quint64 m_lastApplied = 0;
    QTimer m_timer;
};

} // namespace kestrov
