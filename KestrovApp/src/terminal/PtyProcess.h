#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

#include <sys/types.h>

class QSocketNotifier;

namespace kestrov {

class ChildWatch;

// A child program on a pseudo-terminal of its own: its output arrives as outputReceived, writes go to
// its input, and its end arrives as finished with its exit code (see ChildWatch). One child at a time;
// after it has finished, the same object may start another. Destroying the object hangs the child up
// and reaps it later, killing it when it outlives the grace period.
class PtyProcess : public QObject {
    Q_OBJECT

public:
    explicit PtyProcess(QObject* parent = nullptr);
    ~PtyProcess() override;

    // Runs `program` (a path; it is also the child's argv[0]) with `arguments` and exactly `environment`
    // (entries "NAME=value") on a new pseudo-terminal of the current size, in this process's working
    // folder. Fails when a child is running or no pseudo-terminal or process can be made. A program that
    // cannot be executed ends at once with exit code 127, its reason written to the terminal.
    std::expected<void, QString>
    start(const QString& program, const QStringList& arguments, const QStringList& environment);

    // True from a successful start until finished is emitted.
    bool isRunning() const { return m_running; }
    pid_t processId() const { return m_pid; }
    // The last child's exit code, once it has finished.
    std::optional<int> exitCode() const { return m_exitCode; }

    // Sends `bytes` to the child's input. What the terminal does not take at once is queued and written
    // as it drains, in order. False, and nothing sent, when no child is running or the terminal failed.
    bool write(QByteArrayView bytes);
    // Sends an answer to one of the child's queries, only while less than answerQueueLimit bytes wait for
    // the terminal: a program that asks without reading would otherwise pile answers up without end, and
    // the user's keys behind them. False when dropped or not sent.
    bool writeAnswer(QByteArrayView bytes);
    // Bytes written but not yet taken by the terminal.
    qsizetype pendingInput() const { return m_queued.size(); }

    static constexpr qsizetype answerQueueLimit = 4 * 1024;

    // The terminal's size in cells (each kept within 1 and 65535); the child is told at once.
    void resize(int columns, int rows);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    // Hangs the child up: its terminal is closed and its process group gets SIGHUP, then SIGKILL when it
    // is still there after ChildWatch::hangUpGrace. finished follows once it has ended; no output after
    // this call is delivered.
    void terminate();

signals:
    void outputReceived(const QByteArray& bytes);
    void finished(std::optional<int> exitCode);

private:
    void readOutput();
    void writeQueued();
    bool drainOutput();
    void onChildExited(std::optional<int> exitCode);
    void applySize() const;
    void closeTerminal();

    int m_master = -1;
    pid_t m_pid = -1;
    bool m_running = false;
    std::optional<int> m_exitCode;
    int m_columns = 80;
    int m_rows = 24;
    QByteArray m_queued;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    ChildWatch* m_watch = nullptr;
};

} // namespace kestrov
