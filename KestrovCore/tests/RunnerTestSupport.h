#pragma once

#include "ssh/SSHCommandRunner.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <sys/stat.h>

// Readable test failures for the runner's answers (found by argument-dependent lookup).
namespace kestrov {

inline void PrintTo(const RunnerError& error, std::ostream* out)
{
    *out << "error \"" << description(error).toStdString() << '"';
}

inline void PrintTo(const CommandOutput& output, std::ostream* out)
{
    if (output)
        *out << "output \"" << output->toStdString() << '"';
    else
        PrintTo(output.error(), out);
}

} // namespace kestrov

namespace kestrov::testing {

// The permission bits of a file or folder (without following a link), as in `ls -l`.
inline int modeOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

// A home folder and a runtime folder of the test's own, short enough for ssh's control sockets, so
// ~/.kestrov/ssh-control and the private temporary folder are the test's alone. Ends every control
// master that the test left in its control folder.
class RunnerFolders {
public:
    RunnerFolders()
        : m_home(QStringLiteral("/tmp/kr-XXXXXX"))
        , m_runtime(QStringLiteral("/tmp/kt-XXXXXX"))
        , m_runtimeVariable("XDG_RUNTIME_DIR", m_runtime.path().toUtf8())
    {
    }

    ~RunnerFolders() { endControlMasters(); }

    bool isValid() const { return m_home.isValid() && m_runtime.isValid(); }
    QString home() const { return m_home.path(); }
    // Where the runner's temporary files live.
    QString privateFolder() const { return m_runtime.path() + QStringLiteral("/kestrov"); }

    // What is left in the private folder (names only).
    QStringList leftoverFiles() const
    {
        return QDir(privateFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QStringList controlSockets() const
    {
        QStringList sockets;
        const QDir folder(SSHCommandRunner::controlDirectory());
        for (const QFileInfo& entry : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (!entry.isDir())
                sockets << entry.absoluteFilePath();
        }
        return sockets;
    }

    void endControlMasters() const
    {
        for (const QString& socket : controlSockets()) {
            QProcess ssh;
            ssh.setStandardInputFile(QProcess::nullDevice());
            ssh.start(QStringLiteral("/usr/bin/ssh"),
                      {QStringLiteral("-o"), QStringLiteral("ControlPath=") + socket, QStringLiteral("-O"),
                       QStringLiteral("exit"), QStringLiteral("kestrov-test")});
            ssh.waitForFinished(10000);
        }
    }

private:
    testsupport::TemporaryHome m_home;
    QTemporaryDir m_runtime;
    testsupport::ScopedEnvironmentVariable m_runtimeVariable;
};

} // namespace kestrov::testing
