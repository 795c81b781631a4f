#pragma once

#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHCommandRunner.h"

#include "Eventually.h"
#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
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

namespace kestrov::test {

// The permission bits of a file or folder (without following a link), as in `ls -l`.
inline int modeOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

// The server of the argument tables: alice@gpu-1.lab on port 22, connect time-out 8, no key, no
// jump host, no password.
inline ServerConfig exampleServer()
{
    ServerConfig server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("gpu");
    server.host = QStringLiteral("gpu-1.lab");
    server.user = QStringLiteral("alice");
    server.port = 22;
    server.connectTimeoutSeconds = 8;
    return server;
}

// "-o" and each value, as ssh argument lists write their options.
inline QStringList sshOptions(std::initializer_list<const char*> values)
{
    QStringList list;
    for (const char* value : values)
        list << QStringLiteral("-o") << QString::fromUtf8(value);
    return list;
}

// The list with the element at `index` replaced.
inline QStringList replacedAt(QStringList list, qsizetype index, const char* value)
{
    list[index] = QString::fromUtf8(value);
    return list;
}

inline std::optional<QString> optionalText(const std::optional<const char*>& value)
{
    return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
}

// True once the process is gone and reaped (no zombie left either).
inline bool processGone(const QString& pid)
{
    return !pid.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/") + pid);
}

// The stand-in ssh of the unit tests (tests/data/fake-ssh).
QString fakeSSH();

// What the stand-in ssh wrote about the way it was started.
struct FakeSSHRecord {
    QStringList arguments;
    QMap<QString, QString> values;

    static FakeSSHRecord read(const QString& path)
    {
        FakeSSHRecord record;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return record;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QString key = line.section(u'=', 0, 0);
            const QString value = line.section(u'=', 1);
            if (key == u"arg")
                record.arguments << value;
            else
                record.values.insert(key, value);
        }
        return record;
    }

    bool has(const char* key) const { return values.contains(QString::fromUtf8(key)); }
    QString value(const char* key) const { return values.value(QString::fromUtf8(key)); }
};

// A case of the password tables: the record's own password, a saved one, a store that cannot be
// read, and the program's DISPLAY.
struct PasswordSources {
    std::optional<const char*> saved;
    bool storeFails = false;
    std::optional<const char*> recordPassword;
    std::optional<const char*> display;
};

// Sets the sources up: `server` gets the record password, `secrets` the saved one (or its failure),
// and `display` the program's DISPLAY while it lives.
inline void setUpPasswordSources(const PasswordSources& sources,
                                 ServerConfig& server,
                                 const std::shared_ptr<InMemorySecretStore>& secrets,
                                 std::optional<test::ScopedEnvironmentVariable>& display)
{
    server.password = optionalText(sources.recordPassword);
    if (sources.saved) {
        ASSERT_TRUE(KeychainPasswordStore(secrets).savePassword(QString::fromUtf8(*sources.saved), server));
    }
    if (sources.storeFails)
        secrets->setFailure(SecretStoreError::accessDenied);
    display.emplace("DISPLAY", sources.display ? std::optional<QByteArray>(*sources.display) : std::nullopt);
}

// What the stand-in ssh saw of a sign-in through an askpass script named prefix + UUID + ".sh" in
// `privateFolder`: the script printed `password`, and it is gone now that the child has ended.
inline void expectAskpassSignIn(const FakeSSHRecord& record,
                                const char* prefix,
                                const char* password,
                                const std::optional<const char*>& display,
                                const QString& privateFolder)
{
    EXPECT_EQ(record.value("askpass-prints"), QString::fromUtf8(password));
    EXPECT_EQ(record.value("askpass-require"), QStringLiteral("force"));
    EXPECT_EQ(record.value("display"), QString::fromUtf8(display.value_or("1")));
    EXPECT_EQ(record.value("askpass-mode"), QStringLiteral("700"));
    const QFileInfo script(record.value("askpass"));
    EXPECT_THAT(script.fileName().toStdString(),
                ::testing::MatchesRegex(std::string(prefix)
                                        + "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.sh"));
    EXPECT_EQ(script.path(), privateFolder);
    EXPECT_FALSE(script.exists()) << "the script outlived the child";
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
    test::TemporaryHome m_home;
    QTemporaryDir m_runtime;
    test::ScopedEnvironmentVariable m_runtimeVariable;
};

} // namespace kestrov::test
