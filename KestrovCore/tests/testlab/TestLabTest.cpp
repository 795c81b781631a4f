// Proves the test lab itself with nothing but /usr/bin/ssh, sudo and secret-tool: if one of these
// fails, every test built on the lab would fail for the lab's sake, not the code's.
#include "LabEnvironment.h"
#include "LabGPURegistration.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kestrov::test::gpuRegistrationCommand;
using kestrov::test::LabEnvironment;

namespace {

struct Outcome {
    bool finished = false; // ended by itself, with an exit code, within the time-out
    int exitCode = -1;
    QString out;
    QString err;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << "exit " << o.exitCode << (o.finished ? "" : " (did not finish)") << ", stdout \""
              << o.out.toStdString() << "\", stderr \"" << o.err.toStdString() << "\"";
}

void start(QProcess& p,
           const QString& program,
           const QStringList& arguments,
           const QProcessEnvironment& env,
           const QByteArray& input)
{
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (p.waitForStarted()) {
        p.write(input);
        p.closeWriteChannel();
    }
}

Outcome finish(QProcess& p, int timeoutMs)
{
    Outcome o;
    o.finished = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit;
    if (!o.finished) {
        p.kill();
        p.waitForFinished();
    }
    o.exitCode = o.finished ? p.exitCode() : -1;
    o.out = QString::fromUtf8(p.readAllStandardOutput());
    o.err = QString::fromUtf8(p.readAllStandardError());
    return o;
}

Outcome run(const QString& program,
            const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            const QByteArray& input = {},
            int timeoutMs = 30000)
{
    QProcess p;
    start(p, program, arguments, env, input);
    return finish(p, timeoutMs);
}

QString lab(const char* name)
{
    return LabEnvironment::current().valueOr(QString::fromUtf8(name), {});
}

// The collector's GPU query, column for column.
const QString gpuQuery = QStringLiteral(
    "nvidia-smi --query-gpu=index,name,utilization.gpu,memory.used,memory.total,temperature.gpu,"
    "power.draw,power.limit,fan.speed,clocks.current.sm,clocks.current.memory,"
    "ecc.errors.uncorrected.aggregate.total,pcie.link.gen.current,pcie.link.width.current,pstate,pci.bus_id "
    "--format=csv,noheader,nounits");

class OnLabSshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
        KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
        KESTROV_LAB_VALUE_OR_SKIP(key, "KESTROV_LAB_SSH_KEY");
        KESTROV_LAB_VALUE_OR_SKIP(knownHosts, "KESTROV_LAB_SSH_KNOWN_HOSTS");
        m_host = host;
        m_port = port;
        m_key = key;
        m_knownHosts = knownHosts;
    }

    // Options every call shares: no user config, the lab's own host key, no shared connection.
    // ssh's connect timeout also covers the banner exchange, which a burst of handshakes on a busy
    // machine can stretch well past the usual few seconds.
    QStringList commonOptions(int connectTimeoutSeconds = 8) const
    {
        return {QStringLiteral("-F"), QStringLiteral("/dev/null"),
                QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=yes"),
                QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=") + m_knownHosts,
                QStringLiteral("-o"), QStringLiteral("ConnectTimeout=%1").arg(connectTimeoutSeconds),
                QStringLiteral("-p"), m_port};
    }

    QStringList keyArguments(const QString& user,
                             const QString& command,
                             const QStringList& extra = {QStringLiteral("-o"), QStringLiteral("ControlPath=none")},
                             int connectTimeoutSeconds = 8) const
    {
        return commonOptions(connectTimeoutSeconds) + extra
            + QStringList{QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                          QStringLiteral("-o"), QStringLiteral("IdentitiesOnly=yes"),
                          QStringLiteral("-i"), m_key,
                          user + u'@' + m_host, command};
    }

    Outcome sshWithKey(const QString& user, const QString& command, const QByteArray& input = {}) const
    {
        return run(QStringLiteral("/usr/bin/ssh"), keyArguments(user, command),
                   QProcessEnvironment::systemEnvironment(), input);
    }

    // The lab's key-login accounts that exist in this lab: as root all four, else the current user.
    static QStringList keyLoginUsers()
    {
        QStringList users;
        for (const char* name : {"KESTROV_LAB_SSH_USER", "KESTROV_LAB_PASSWORD_USER", "KESTROV_LAB_NOPASSWD_USER",
                                 "KESTROV_LAB_OTHER_USER"}) {
            if (const auto user = LabEnvironment::current().value(QString::fromUtf8(name)))
                users << *user;
        }
        return users;
    }

    QString m_host;
    QString m_port;
    QString m_key;
    QString m_knownHosts;
};

TEST_F(OnLabSshTest, KeyLoginRunsACommandForEveryLabAccount)
{
    const QStringList users = keyLoginUsers();
    ASSERT_FALSE(users.isEmpty());
    for (const QString& user : users) {
        SCOPED_TRACE(user.toStdString());
        const Outcome o = sshWithKey(user, QStringLiteral("printf 'lab-ok\\n'; id -un"));
        ASSERT_TRUE(o.finished && o.exitCode == 0) << o;
        EXPECT_EQ(o.out, QStringLiteral("lab-ok\n") + user + u'\n');
    }
}

// `bash -lc` gets its PATH from /etc/profile, a plain command from sshd: the stand-in must be on both.
class OnLabSshPathTest : public OnLabSshTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(OnLabSshPathTest, FindsTheStandInNvidiaSmi)
{
    for (const QString& user : keyLoginUsers()) {
        SCOPED_TRACE(user.toStdString());
        const Outcome o = sshWithKey(user, QString::fromUtf8(GetParam()));
        ASSERT_TRUE(o.finished && o.exitCode == 0) << o;
        EXPECT_TRUE(o.out.endsWith(QStringLiteral("/nvidia-smi\n"))) << o;
    }
}

INSTANTIATE_TEST_SUITE_P(OnLabShells,
                         OnLabSshPathTest,
                         ::testing::Values("command -v nvidia-smi", "bash -lc 'command -v nvidia-smi'"));

// The lab's SLURM answers every lab account, in plain and login shells alike, with its one partition.
TEST_P(OnLabSshPathTest, SlurmShowsTheGpuPartition)
{
    KESTROV_LAB_VALUE_OR_SKIP(node, "KESTROV_LAB_SLURM_NODE");
    KESTROV_LAB_VALUE_OR_SKIP(gpus, "KESTROV_LAB_SLURM_GPUS");
    KESTROV_LAB_VALUE_OR_SKIP(gpuType, "KESTROV_LAB_SLURM_GPU_TYPE");
    const QString sinfo = QStringLiteral("sinfo --noheader -o '%P %a %N %G'");
    const QString command = QString::fromUtf8(GetParam()).startsWith(u"bash")
        ? QStringLiteral("bash -lc ") + QStringLiteral("\"") + sinfo + QStringLiteral("\"")
        : sinfo;
    for (const QString& user : keyLoginUsers()) {
        SCOPED_TRACE(user.toStdString());
        const Outcome o = sshWithKey(user, command);
        ASSERT_TRUE(o.finished && o.exitCode == 0) << o;
        EXPECT_EQ(o.out, QStringLiteral("gpu* up ") + node + QStringLiteral(" gpu:") + gpuType + u':' + gpus + u'\n')
            << o;
    }
}

TEST_F(OnLabSshTest, FiftyConnectionsAtOnceAllLogIn)
{
    const QString user = lab("KESTROV_LAB_SSH_USER");
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 50; ++i) {
        children.push_back(std::make_unique<QProcess>());
        start(*children.back(), QStringLiteral("/usr/bin/ssh"),
              keyArguments(user, QStringLiteral("sleep 1; echo %1").arg(i),
                           {QStringLiteral("-o"), QStringLiteral("ControlPath=none")}, 30),
              QProcessEnvironment::systemEnvironment(), {});
    }
    for (int i = 0; i < 50; ++i) {
        const Outcome o = finish(*children[i], 60000);
        EXPECT_TRUE(o.finished && o.exitCode == 0 && o.out == QString::number(i) + u'\n')
            << "connection " << i << ": " << o;
    }
}

// The runner shares one connection per server through a control master; a burst of the collector's
// commands must all fit into it as sessions.
TEST_F(OnLabSshTest, FiftySessionsShareOneControlMaster)
{
    const QString user = lab("KESTROV_LAB_SSH_USER");
    QTemporaryDir control;
    ASSERT_TRUE(control.isValid());
    const QString controlPath = control.path() + QStringLiteral("/%C");
    const QStringList masterOptions{QStringLiteral("-o"), QStringLiteral("ControlMaster=auto"),
                                    QStringLiteral("-o"), QStringLiteral("ControlPersist=60"),
                                    QStringLiteral("-o"), QStringLiteral("ControlPath=") + controlPath};
    const Outcome first
        = run(QStringLiteral("/usr/bin/ssh"), keyArguments(user, QStringLiteral("true"), masterOptions));
    ASSERT_TRUE(first.finished && first.exitCode == 0) << first;

    // These clients have no usable key, so they can only get in through the master.
    const QStringList muxOnly = commonOptions() + masterOptions
        + QStringList{QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                      QStringLiteral("-o"), QStringLiteral("IdentitiesOnly=yes"),
                      QStringLiteral("-o"), QStringLiteral("IdentityFile=/nonexistent"),
                      user + u'@' + m_host};
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 50; ++i) {
        children.push_back(std::make_unique<QProcess>());
        start(*children.back(), QStringLiteral("/usr/bin/ssh"),
              muxOnly + QStringList{QStringLiteral("sleep 1; echo %1").arg(i)},
              QProcessEnvironment::systemEnvironment(), {});
    }
    for (int i = 0; i < 50; ++i) {
        const Outcome o = finish(*children[i], 60000);
        EXPECT_TRUE(o.finished && o.exitCode == 0 && o.out == QString::number(i) + u'\n')
            << "session " << i << ": " << o;
    }
    const Outcome stop = run(QStringLiteral("/usr/bin/ssh"),
                             muxOnly.mid(0, muxOnly.size() - 1)
                                 + QStringList{QStringLiteral("-O"), QStringLiteral("exit"), user + u'@' + m_host});
    EXPECT_EQ(stop.exitCode, 0) << stop;
}

TEST_F(OnLabSshTest, NvidiaSmiFiguresMoveBetweenTwoCalls)
{
    const QString user = lab("KESTROV_LAB_SSH_USER");
    const QString command = QStringLiteral("bash -lc '%1'").arg(gpuQuery);
    const Outcome first = sshWithKey(user, command);
    QThread::msleep(1100);
    const Outcome second = sshWithKey(user, command);
    for (const Outcome* o : {&first, &second}) {
        ASSERT_TRUE(o->finished && o->exitCode == 0) << *o;
        const QStringList lines = o->out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << *o;
        for (const QString& line : lines) {
            const QStringList columns = line.split(QStringLiteral(", "));
            ASSERT_EQ(columns.size(), 16) << line.toStdString();
            bool isIndex = false;
            columns[0].toInt(&isIndex);
            EXPECT_TRUE(isIndex) << line.toStdString();
            EXPECT_FALSE(line.contains(u'%') || line.contains(QStringLiteral("MiB")))
                << "units in " << line.toStdString();
        }
    }
    EXPECT_NE(first.out, second.out);
}

TEST_F(OnLabSshTest, NvidiaSmiListsARegisteredGpuProcess)
{
    KESTROV_LAB_VALUE_OR_SKIP(apps, "KESTROV_LAB_GPU_APPS");
    const QString user = lab("KESTROV_LAB_SSH_USER");
    const QString command = QStringLiteral("sleep 30 & pid=$!; ")
        + gpuRegistrationCommand(apps + QStringLiteral("/$pid"), 1, 2048)
        + QStringLiteral("; bash -lc 'nvidia-smi --query-compute-apps=pid,process_name,used_memory,gpu_bus_id "
                         "--format=csv,noheader,nounits' | grep \"^$pid, \"; kill $pid; rm -f %1/$pid")
              .arg(apps);
    const Outcome o = sshWithKey(user, command);
    ASSERT_TRUE(o.finished && o.exitCode == 0) << o;
    static const QRegularExpression row(QStringLiteral("^\\d+, /\\S*sleep, (\\d+), 00000000:5E:00\\.0\\n$"));
    const auto match = row.match(o.out);
    ASSERT_TRUE(match.hasMatch()) << o;
    EXPECT_NEAR(match.captured(1).toInt(), 2048, 64);
}

// Signs in the way the runner does with a password: an askpass script that prints an environment
// variable, forced, with a single prompt.
class OnLabSshPasswordTest : public OnLabSshTest, public ::testing::WithParamInterface<bool> { };

TEST_P(OnLabSshPasswordTest, AskpassLoginTakesOnlyTheRightPassword)
{
    KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_PASSWORD_USER");
    KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
    const bool right = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString askpass = dir.filePath(QStringLiteral("askpass.sh"));
    QFile script(askpass);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$KESTROV_SSH_PASSWORD\"");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), env.value(QStringLiteral("DISPLAY"), QStringLiteral("1")));
    env.insert(QStringLiteral("SSH_ASKPASS"), askpass);
    env.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
    env.insert(QStringLiteral("KESTROV_SSH_PASSWORD"), right ? password : password + QStringLiteral("x"));
    const QStringList arguments
        = commonOptions() + QStringList{QStringLiteral("-o"), QStringLiteral("ControlPath=none"),
                                        QStringLiteral("-o"), QStringLiteral("BatchMode=no"),
                                        QStringLiteral("-o"), QStringLiteral("NumberOfPasswordPrompts=1"),
                                        QStringLiteral("-o"), QStringLiteral("PubkeyAuthentication=no"),
                                        QStringLiteral("-o"), QStringLiteral("PreferredAuthentications=password"),
                                        user + u'@' + m_host, QStringLiteral("id -un")};
    const Outcome o = run(QStringLiteral("/usr/bin/ssh"), arguments, env);
    ASSERT_TRUE(o.finished) << o;
    if (right) {
        EXPECT_EQ(o.exitCode, 0) << o;
        EXPECT_EQ(o.out, user + u'\n');
    } else {
        EXPECT_EQ(o.exitCode, 255) << o;
    }
}

INSTANTIATE_TEST_SUITE_P(OnLabPasswords, OnLabSshPasswordTest, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? "Right" : "Wrong";
});

// The two sudo forms the collector uses: `sudo -S -p ''` with the password on stdin, `sudo -n` without.
struct SudoCase {
    const char* name;
    const char* userVariable;
    const char* command;
    enum Input { None, Password, WrongPassword } input;
    bool succeeds;
    const char* output; // a pattern for the whole of stdout when it succeeds
};

class OnLabSudoTest : public OnLabSshTest, public ::testing::WithParamInterface<SudoCase> { };

TEST_P(OnLabSudoTest, RunsAsRootOnlyWithTheRightCredentials)
{
    const SudoCase& c = GetParam();
    KESTROV_LAB_VALUE_OR_SKIP(user, c.userVariable);
    KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
    QByteArray input;
    if (c.input == SudoCase::Password)
        input = password.toUtf8() + '\n';
    else if (c.input == SudoCase::WrongPassword)
        input = "not-the-password\n";
    const Outcome o = sshWithKey(user, QString::fromUtf8(c.command), input);
    ASSERT_TRUE(o.finished) << o;
    if (c.succeeds) {
        EXPECT_EQ(o.exitCode, 0) << o;
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.output)).match(o.out).hasMatch()) << o;
    } else {
        EXPECT_NE(o.exitCode, 0) << o;
        EXPECT_TRUE(o.out.isEmpty()) << o;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OnLabSudo,
    OnLabSudoTest,
    ::testing::Values(
        SudoCase{"PasswordOnStdin", "KESTROV_LAB_PASSWORD_USER", "sudo -S -p '' id -u", SudoCase::Password, true,
                 "^0\n$"},
        SudoCase{"WrongPasswordOnStdin", "KESTROV_LAB_PASSWORD_USER", "sudo -S -p '' id -u", SudoCase::WrongPassword,
                 false, ""},
        // sudo must ask every time: a success just before gives no free pass.
        SudoCase{"PasswordAskedEveryTime", "KESTROV_LAB_PASSWORD_USER", "sudo -S -p '' true && sudo -n id -u",
                 SudoCase::Password, false, ""},
        SudoCase{"LoginShellUnderSudoFindsNvidiaSmi", "KESTROV_LAB_PASSWORD_USER",
                 "sudo -S -p '' bash -lc 'id -u; command -v nvidia-smi'", SudoCase::Password, true,
                 "^0\n/\\S+/nvidia-smi\n$"},
        SudoCase{"NoPasswordNeeded", "KESTROV_LAB_NOPASSWD_USER", "sudo -n id -u", SudoCase::None, true, "^0\n$"},
        SudoCase{"NoPasswordLoginShellFindsNvidiaSmi", "KESTROV_LAB_NOPASSWD_USER",
                 "sudo -n bash -lc 'id -u; command -v nvidia-smi'", SudoCase::None, true, "^0\n/\\S+/nvidia-smi\n$"},
        SudoCase{"PlainAccountHasNoSudo", "KESTROV_LAB_OTHER_USER", "sudo -n id -u", SudoCase::None, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OnLabKeyring, SecretRoundTripsWithoutAPrompt)
{
    KESTROV_LAB_VALUE_OR_SKIP(address, "KESTROV_LAB_DBUS_ADDRESS");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    const QString account = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QStringList attributes{QStringLiteral("service"), QStringLiteral("kestrov-lab-test"),
                                 QStringLiteral("account"), account};
    const QString secretTool = QStringLiteral("secret-tool");
    // A prompt would never be answered here, so a locked collection shows up as a time-out.
    const int timeoutMs = 15000;

    const Outcome store
        = run(secretTool, QStringList{QStringLiteral("store"), QStringLiteral("--label=lab test")} + attributes, env,
              "p\u00e4ss w'rd", timeoutMs);
    ASSERT_TRUE(store.finished && store.exitCode == 0) << store;
    const Outcome lookup = run(secretTool, QStringList{QStringLiteral("lookup")} + attributes, env, {}, timeoutMs);
    ASSERT_TRUE(lookup.finished && lookup.exitCode == 0) << lookup;
    EXPECT_EQ(lookup.out, QStringLiteral("p\u00e4ss w'rd"));
    const Outcome clear = run(secretTool, QStringList{QStringLiteral("clear")} + attributes, env, {}, timeoutMs);
    ASSERT_TRUE(clear.finished && clear.exitCode == 0) << clear;
    const Outcome gone = run(secretTool, QStringList{QStringLiteral("lookup")} + attributes, env, {}, timeoutMs);
    EXPECT_TRUE(gone.finished && gone.exitCode != 0 && gone.out.isEmpty()) << gone;
}

// Many runs share one lab (CTest's fixture, scripts/test, a person's shell): another `up` while it runs
// must change nothing under the tests' feet, and releasing its hold must not stop the lab for the others.
TEST(OnLabScripts, SecondUpReusesTheRunningLab)
{
    KESTROV_LAB_VALUE_OR_SKIP(dir, "KESTROV_LAB_DIR");
    const auto readFile = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString sshdPid = readFile(dir + QStringLiteral("/ssh/sshd.pid"));
    ASSERT_FALSE(sshdPid.isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTROV_LAB_DIR"), dir);
    const QStringList hold{QStringLiteral("--hold"), QString::number(QCoreApplication::applicationPid())};
    const QStringList release{QStringLiteral("--release"), hold[1]};

    const Outcome up = run(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/up"), hold, env, {}, 120000);
    const Outcome down = run(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/down"), release, env, {}, 120000);
    ASSERT_TRUE(up.finished && up.exitCode == 0) << up;
    EXPECT_EQ(up.out, readFile(dir + QStringLiteral("/env")));
    const LabEnvironment printed = LabEnvironment::parse(up.out.toUtf8());
    for (const char* name : {"KESTROV_LAB_SSH_PORT", "KESTROV_LAB_SSH_USER", "KESTROV_LAB_SSH_KEY",
                             "KESTROV_LAB_SERVERS_JSON", "KESTROV_LAB_DBUS_ADDRESS"}) {
        EXPECT_EQ(printed.value(QString::fromUtf8(name)), LabEnvironment::current().value(QString::fromUtf8(name)))
            << name;
    }
    EXPECT_EQ(readFile(dir + QStringLiteral("/ssh/sshd.pid")), sshdPid) << "sshd was restarted";
    ASSERT_TRUE(down.finished && down.exitCode == 0) << down;
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/env"))) << "releasing one hold stopped the lab";
}

} // namespace
