#include "ai/AIInvoker.h"

#include "ai/ClaudeToolFree.h"
#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/InFlightThread.h"
#include "text/TextRules.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <deque>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace kestrov::AIInvoker {

namespace {

using namespace std::chrono_literals;
using Answer = std::optional<QString>;

constexpr QStringView fence = u"```";
// After SIGTERM the tool gets this long to end; after SIGKILL the call waits this much more for the
// end to be reported, then answers anyway.
constexpr auto terminateGrace = 2000ms;
constexpr auto killGrace = 1000ms;

// The whole output as UTF-8, or none when any byte sequence is not valid UTF-8 (a sequence cut off at
// the end included).
Answer strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

class ToolRun;

InFlightThread<ToolRun>& toolThread()
{
    static auto* const thread = new InFlightThread<ToolRun>(QStringLiteral("KestrovAITool"));
    return *thread;
}

// The tools running now and the runs waiting for one of them to end, oldest first; on the tool thread only. Once
// the program goes down nothing waiting starts.
int runningTools = 0;
std::deque<ToolRun*> waitingRuns;
bool goingDown = false;

// One tool child from its start to its answer. Lives on the tool thread.
class ToolRun : public QObject {
public:
    ToolRun(QString executable,
            QStringList arguments,
            std::chrono::milliseconds timeout,
            qsizetype outputLimit,
            AnswerOnce<Answer> answer)
        : m_executable(std::move(executable))
        , m_arguments(std::move(arguments))
        , m_timeout(timeout)
        , m_outputLimit(outputLimit)
        , m_answer(std::move(answer))
        , m_folder(QDir::tempPath() + QStringLiteral("/kestrov-ai-XXXXXX"))
    {
        toolThread().jobs.insert(this);
        m_timer.setSingleShot(true);
        // A coarse timer may fire up to 5 % early, and the time limits are a promise to the tool.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ToolRun::timedOut);
    }

    // Starts the tool now when fewer than maxRunningTools run, else once the runs before it have made room.
    void start()
    {
        if (runningTools >= maxRunningTools) {
            waitingRuns.push_back(this);
            return;
        }
        launch();
    }

    // The program is going down: end the child at once and answer without an answer.
    void abandon()
    {
        goingDown = true;
        std::erase(waitingRuns, this);
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->disconnect(this);
            signalGroup(SIGKILL);
            m_process->waitForFinished(5000);
        }
        finish(std::nullopt);
    }

private:
    void launch()
    {
        ++runningTools;
        m_holdsRoom = true;
        // The tool starts in a folder of its own that holds nothing and that no one else can enter,
        // so nothing it might look at in its working folder comes from the user or another account.
        if (!m_folder.isValid())
            return finish(std::nullopt);
        m_process = new QProcess(this);
        m_process->setProgram(m_executable);
        m_process->setArguments(m_arguments);
        m_process->setWorkingDirectory(m_folder.path());
        // Nothing is written to the tool's input; the null device rather than an open pipe, so that a
        // tool that reads its input when it is no terminal sees the end at once instead of waiting.
        m_process->setStandardInputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        // A group of its own, so that what the tool starts can be stopped with it.
        m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
        connect(m_process, &QProcess::readyReadStandardOutput, this, &ToolRun::readOutput);
        connect(m_process, &QProcess::finished, this, &ToolRun::ended);
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Other errors end with finished(); a child that could not start never does.
            if (error == QProcess::FailedToStart)
                finish(std::nullopt);
        });
        m_process->start();
        if (m_answer.isAnswered())
            return;
        m_group = pid_t(m_process->processId());
        m_timer.start(m_timeout);
    }

    void readOutput()
    {
        // Output of a tool being stopped is read and dropped, so that it cannot pile up unread.
        if (m_timedOut) {
            m_process->readAllStandardOutput();
            return;
        }
        m_output += m_process->read(m_outputLimit + 1 - m_output.size());
        if (m_output.size() <= m_outputLimit)
            return;
        // Far more than any answer: the rest is not worth waiting for, nor keeping. The end of the killed tool
        // gives the answer, once its folder can go; should that end never come, the time-out still answers.
        m_timedOut = true;
        m_output.clear();
        signalGroup(SIGKILL);
    }

    void ended(int exitCode, QProcess::ExitStatus exitStatus)
    {
        // What the tool left running would outlive the folder it was started in.
        signalGroup(SIGKILL);
        if (m_timedOut || exitStatus != QProcess::NormalExit || exitCode != 0)
            return finish(std::nullopt);
        readOutput();
        if (m_timedOut)
            return;
        const Answer text = strictUtf8(m_output);
        finish(text ? Answer(stripCodeFences(*text)) : std::nullopt);
    }

    // SIGTERM, then SIGKILL, then the answer, whether or not the end was reported by then.
    void timedOut()
    {
        m_timedOut = true;
        signalGroup(SIGTERM);
        QTimer::singleShot(terminateGrace, Qt::PreciseTimer, this, [this] {
            signalGroup(SIGKILL);
            QTimer::singleShot(killGrace, Qt::PreciseTimer, this, [this] { finish(std::nullopt); });
        });
    }

    // The tool and everything it started. After the tool itself has been reaped the group lives on only
    // in what it left behind; with nothing left the call is refused.
    void signalGroup(int signal)
    {
        if (m_group > 0)
            ::kill(-m_group, signal);
    }

    // Every path ends here, on the tool thread.
    void finish(Answer value)
    {
        if (m_answer.isAnswered())
            return;
        m_timer.stop();
        const bool running = m_process && m_process->state() != QProcess::NotRunning;
        // The tool's folder is gone by the time the caller has the answer, unless the tool is not.
        if (!running)
            m_folder.remove();
        m_answer.answer(std::move(value));
        if (running) {
            // Killed and not yet reaped: stay until it is, so its folder goes only once it is gone.
            m_process->disconnect(this);
            connect(m_process, &QProcess::finished, this, &ToolRun::release);
            return;
        }
        release();
    }

    // The child is gone: its room goes to the oldest waiting run.
    void release()
    {
        m_folder.remove();
        toolThread().jobs.remove(this);
        if (m_holdsRoom) {
            --runningTools;
            if (!goingDown && !waitingRuns.empty()) {
                ToolRun* next = waitingRuns.front();
                waitingRuns.pop_front();
                next->launch();
            }
        }
        deleteLater();
    }

    const QString m_executable;
    const QStringList m_arguments;
    const std::chrono::milliseconds m_timeout;
    const qsizetype m_outputLimit;
    const AnswerOnce<Answer> m_answer;
    QTemporaryDir m_folder;
    QProcess* m_process = nullptr;
    QTimer m_timer;
    QByteArray m_output;
    pid_t m_group = 0;
    // Timed out or overflowed: the tool is being stopped and its output no longer counts.
    bool m_timedOut = false;
    bool m_holdsRoom = false;
};

} // namespace

QStringList searchFolders()
{
    return {QStringLiteral("/opt/homebrew/bin/"), QStringLiteral("/usr/local/bin/"), QStringLiteral("/usr/bin/"),
            QDir::homePath() + QStringLiteral("/.local/bin/")};
}

std::optional<QString> absolutePath(const QString& toolName, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QFileInfo candidate(folder + toolName);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.filePath();
    }
    return std::nullopt;
}

QStringList arguments(const QString& toolName, const QString& prompt)
{
    QStringList arguments;
    if (toolName == QLatin1StringView("claude"))
        arguments = ClaudeToolFree::arguments();
    arguments << QStringLiteral("-p") << prompt;
    return arguments;
}

QString stripCodeFences(QStringView answer)
{
    QStringView text = TextRules::trimmed(answer);
    if (text.startsWith(fence)) {
        if (const qsizetype lineBreak = text.indexOf(u'\n'); lineBreak >= 0)
            text = text.sliced(lineBreak + 1);
    }
    if (!text.endsWith(fence))
        return text.toString();
    text.chop(fence.size());
    return TextRules::trimmed(text).toString();
}

QFuture<std::optional<QString>>
invoke(const QString& prompt, const QStringList& folders, std::chrono::milliseconds timeout, qsizetype outputLimit)
{
    const AnswerOnce<Answer> answer;
    QString tool = QStringLiteral("claude");
    std::optional<QString> executable = absolutePath(tool, folders);
    if (!executable) {
        tool = QStringLiteral("gemini");
        executable = absolutePath(tool, folders);
    }
    if (!executable) {
        answer.answer(Answer());
        return answer.future();
    }
    const bool posted = toolThread().post(
        [executable = *executable, toolArguments = arguments(tool, prompt), timeout, outputLimit, answer] {
            (new ToolRun(executable, toolArguments, timeout, std::max<qsizetype>(outputLimit, 0), answer))->start();
        });
    if (!posted)
        answer.answer(Answer());
    // Should the job ever drop its answer, the caller still gets one.
    return chain(answer.future()).onCanceled([] { return Answer(); });
}

} // namespace kestrov::AIInvoker
