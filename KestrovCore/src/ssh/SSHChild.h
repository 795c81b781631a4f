#pragma once

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "secrets/KeychainPasswordStore.h"
#include "servers/ServerConfig.h"

#include <QFile>
#include <QFuture>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kestrov {

// Why an ssh child could not be set up: nothing of it ran. The command runner, the tunnel and the
// terminal session each turn it into their own error.
struct SSHChildSetupError {
    enum class Kind {
        missingSSH, // the ssh executable is not there
        unusableServer, // the record holds what ssh would take for an option or a shell command
        controlPathTooLong, // a control socket in the folder would not fit the system's socket path limit
        platform, // a folder or file could not be made; the message is the system's text
    };

    Kind kind = Kind::platform;
    QString message; // every kind but missingSSH

    bool operator==(const SSHChildSetupError&) const = default;
};

// The temporary files of one ssh child: standard output, standard error and the askpass script, each
// only when made. Removing them is safe from any thread and may be repeated: starting the child opens
// its output and error files by name and makes them again when they are gone, so a removal on another
// thread while the child starts is followed by one on the child's own thread once it has started. A
// file that is gone reads as the empty text.
class SSHChildFiles {
public:
    QString output;
    QString errors;
    QString askpass;

    void remove() const;
};

// One background ssh child, a remote command's or a tunnel's, from the checks before it to the
// removal of its files, so that both run their children one way: the executable must exist and ssh
// may be given the record; the files live in the private temporary folder, named after the owner's
// prefix ("<prefix>stdout-<UUID>.log", "<prefix>stderr-<UUID>.log", "<prefix>askpass-<UUID>.sh");
// a password reaches ssh only through the askpass script and the child's environment. Used on the
// thread that drives the child; the files go with the object at the latest.
class SSHChild {
public:
    // Where the child's standard output goes: a file read once it has ended, or the null device (its
    // error going to a file in both cases); or a pipe read as the child writes, its error still going to
    // a file (a long-lived session's: ssh says why it ended there, and a pipe that is almost never
    // written would be one more descriptor for the thread to watch at every wake-up).
    enum class Output { file, discarded, pipe };

    // The most a child's standard output or error may hold. The system refuses the child (and an ssh
    // control master it starts, which writes the output of every command that rides it) any file
    // write past it, and reports it as a failed write rather than killing the process, so that one
    // flooding command cannot take the master's other commands down with it.
    static constexpr qint64 outputLimitBytes = qint64(16) << 20;

    SSHChild(QString executable, QString filePrefix);
    ~SSHChild();
    SSHChild(const SSHChild&) = delete;
    SSHChild& operator=(const SSHChild&) = delete;

    // The checks before anything is made: the executable exists, and the record holds nothing that
    // ssh would take for an option or a local shell command.
    std::optional<SSHChildSetupError> check(const ServerConfig& server) const;

    // Makes `folder` ready for control sockets: the sockets must fit the system's path limit, then the
    // folder and its missing parents are made and restricted to the user.
    static std::optional<SSHChildSetupError> prepareControlFolder(const QString& folder);

    // The password a child signs in with, first match wins: the override (even when empty), the saved
    // password (even when empty), the record's own password when not blank after trimming; else none.
    static std::optional<QString> choosePassword(const std::optional<QString>& override,
                                                 const std::optional<QString>& saved,
                                                 const ServerConfig& server);

    // Makes the output file when the output goes to one, the error file, and with a password the
    // askpass script, in that order. On failure the files made so far stay until removeFiles().
    std::optional<SSHChildSetupError> makeFiles(Output output, bool withPassword);

    // The process, a child of `owner`, set up but not started: the executable with `arguments`, its
    // output and error as makeFiles() prepared them, its input a pipe of its own (ssh and a control
    // master it may leave behind never read the program's terminal), and with a password the
    // environment that signs in through the askpass script.
    QProcess* makeProcess(QObject* owner, const QStringList& arguments, const std::optional<QString>& password);

    QProcess* process() const { return m_process; }
    bool isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }
    const std::shared_ptr<SSHChildFiles>& files() const { return m_files; }

    // What the child wrote, as text (see PrivateTempFolder::readText), at most outputLimitBytes.
    QString outputText() const;
    QString errorText() const;
    // The error file opened for reading, its name then removed from the folder and forgotten: the child
    // writes on into it, and no file is left behind however long the child lives. None when it could
    // not be opened (the name then stays until removeFiles()).
    std::unique_ptr<QFile> takeErrorFile();

    // Whether the child's standard output or error has grown past outputLimitBytes.
    bool isOverOutputLimit() const;

    void removeFiles() { m_files->remove(); }
    // The askpass script alone, once the child has signed in and needs it no more.
    void removeAskpass();

    // A running child that outlived SIGTERM and its grace: SIGINT, as ssh understands it, then
    // SIGKILL, which nothing survives.
    void interruptAndKill();

    // The program is going down: a running child is killed at once and reaped (waiting at most five
    // seconds), and none of its signals reaches `receiver` any more.
    void killAndReap(QObject* receiver);

private:
    std::optional<SSHChildSetupError> makeAskpass();

    const QString m_executable;
    const QString m_filePrefix;
    const std::shared_ptr<SSHChildFiles> m_files = std::make_shared<SSHChildFiles>();
    Output m_output = Output::file;
    QProcess* m_process = nullptr;
};

// Starts a job that needs the server's saved password: reads it (a read error counts as none), then
// hands it to `launch`, which posts the job to its thread and says whether it could. When it could
// not, since the program is going down, `answer` gets `quitting`; `answer` is made with `quitting` as
// its fallback, so it gets that too should the job ever be dropped unanswered.
template <typename T, typename Launch>
QFuture<T> launchWithSavedPassword(const KeychainPasswordStore& passwords,
                                   const ServerConfig& server,
                                   const AnswerOnce<T>& answer,
                                   const T& quitting,
                                   Launch launch)
{
    chain(passwords.passwordAsync(server))
        .then(QtFuture::Launch::Sync, [answer, quitting, launch = std::move(launch)](const PasswordRead& saved) {
            if (!launch(saved ? *saved : std::nullopt))
                answer.answer(quitting);
        });
    return answer.future();
}

} // namespace kestrov
