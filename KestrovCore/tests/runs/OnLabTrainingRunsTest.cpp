// Training runs against the lab's server: a python3 stand-in training of the lab account with its
// own log, a wandb log and run-recorder files, found through the real process table and read by the
// real discovery command; the server-level run of a server where no process makes a user's run; a
// discovery under sudo that a planted link to a root-only file does not reach; and a training started under each
// kind of launcher that stays alive and is busier than it (a shell's -c, a shell script, conda run, torchrun with
// two workers, srun), whose run is anchored on the training and reads its log.
#include "LabGPURegistration.h"
#include "support/LabShell.h"

#include "collection/KnownTrainingLogs.h"
#include "collection/TelemetryCommand.h"
#include "collector/RemoteTelemetryCollector.h"
#include "collector/ServerCollection.h"
#include "collector/TelemetrySection.h"
#include "concurrent/ReadyFuture.h"
#include "runs/TrainingLogDiscovery.h"
#include "runs/TrainingRuns.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

// Holds GPU memory as a training does (registered with the lab's stand-in nvidia-smi when it is given the folder),
// notes its pid, writes its loss lines once, then holds its pid like a long training.
const QString standInTraining
    = u"import os, time\n"_s + kestrov::test::pythonGPURegistration(2048) + uR"py(with open("pids", "a") as f:
    f.write("%d\n" % os.getpid())
with open("train.log", "a") as log:
    for step in range(1, 4):
        log.write("step %d loss: %.4f 12.5 it/s\n" % (step, 1.0 / step))
time.sleep(600)
)py"_s;

const QString recorderLines = uR"json({"t": 1760012000, "phase": "start", "cmdline": "python3 train.py"}
{"t": 1760012100, "phase": "snapshot", "gpu_util": 77.5, "power_w": 301.5, "dcgm": {"fp32_active": 0.25, "tensor_active": 0.5, "dram_active": 0.75, "tflops_achieved": 120.5, "tflops_peak": 989.0}}
{"t": 1760012200, "phase": "stack", "py_spy": [{"thread": "MainThread", "frames": ["forward (model.py:10)", "train (train.py:5)"]}]}
)json"_s;

class OnLabTrainingRuns : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(noPasswordUser, "KESTROV_LAB_NOPASSWD_USER");
        // A loaded machine must not turn the discovery's time-out into a failure of the test.
        m_server.connectTimeoutSeconds = 30;
        m_apps = kestrov::test::LabEnvironment::current().valueOr(u"KESTROV_LAB_GPU_APPS"_s, QString());
        m_root = m_server;
        m_root.name = u"kestrov-lab-sudo"_s;
        m_root.user = noPasswordUser;
        m_root.sudoEnabled = true;
        m_root.sudoUsesSSHPassword = false;
        m_runName = u"lab-"_s + QUuid::createUuid().toString(QUuid::Id128).left(8);
    }

    void TearDown() override
    {
        if (!m_launchers.isEmpty())
            stopLaunches();
        if (m_pid > 0) {
            shell(u"kill %1 2>/dev/null; rm -f %2; true"_s.arg(m_pid).arg(ShellQuote::quoted(gpuAppFile(m_pid))));
            asRoot(u"rm -f "_s + ShellQuote::quoted(recorderFile(u"x.log"_s)) + u' '
                   + ShellQuote::quoted(recorderFile(u"x.adopted"_s)));
        }
        LabShellTest::TearDown();
    }

    CollectionContext context() const { return CollectionContext{m_runner, {}, m_passwords, &m_cache}; }

    CommandOutput asRoot(const QString& script) const
    {
        return waitForResult(runTelemetryCommand(context(), script, m_root, 60));
    }

    QString recorderFile(const QString& suffix) const
    {
        return TrainingLogDiscovery::recorderFolder.toString() + u'/' + m_server.user + u'/' + QString::number(m_pid)
            + u'-' + suffix;
    }

    QString gpuAppFile(qint64 pid) const { return m_apps + u'/' + QString::number(pid); }

    // The stand-in's command line, with the lab's GPU folder in its environment.
    QString trainingLine() const
    {
        return u"env KESTROV_LAB_GPU_APPS="_s + ShellQuote::quoted(m_apps) + u" python3 train.py --run_name "_s
            + m_runName + u" --lr 0.001"_s;
    }

    // Starts the stand-in training in the test's folder (its output goes nowhere, so only its files
    // tell what it does) and waits until its log holds its three lines.
    void startTraining()
    {
        ASSERT_TRUE(shell(u"cd "_s + ShellQuote::quoted(folder()) + u" && printf '%s' "_s
                          + ShellQuote::quoted(standInTraining) + u" > train.py"_s));
        const CommandOutput pid = shell(u"cd "_s + ShellQuote::quoted(folder()) + u" || exit 1; nohup "_s
                                        + trainingLine() + u" >/dev/null 2>&1 </dev/null & echo $!"_s);
        ASSERT_TRUE(pid) << description(pid.error()).toStdString();
        m_pid = pid->trimmed().toLongLong();
        ASSERT_GT(m_pid, 1);
        ASSERT_TRUE(eventually(
            [this] { return remoteFile(folder() + u"/train.log"_s).value_or(QString()).count(u'\n') == 3; }));
    }

    // The run recorder's files for the stand-in, written with root rights as the recorder writes them.
    void writeRecorderFiles()
    {
        const QString folderPath = TrainingLogDiscovery::recorderFolder.toString() + u'/' + m_server.user;
        const CommandOutput written
            = asRoot(u"umask 022 && mkdir -p "_s + ShellQuote::quoted(folderPath) + u" && printf '%s' "_s
                     + ShellQuote::quoted(recorderLines) + u" > "_s + ShellQuote::quoted(recorderFile(u"x.log"_s))
                     + u" && printf '%s\\n' "_s + ShellQuote::quoted(folder() + u"/train.log"_s) + u" > "_s
                     + ShellQuote::quoted(recorderFile(u"x.adopted"_s)));
        ASSERT_TRUE(written) << description(written.error()).toStdString();
    }

    // The stand-in's row as a process table shows it.
    ProcessStat standInRow() const
    {
        ProcessStat row;
        row.serverName = m_server.name;
        row.pid = m_pid;
        row.owner = m_server.user;
        row.executable = u"python3"_s;
        row.command = u"python3 train.py --run_name "_s + m_runName + u" --lr 0.001"_s;
        row.kind = ProcessKind::training;
        return row;
    }

    TrainingRun enriched(const ServerConfig& server, const QList<TrainingRun>& runs, const QDateTime& now) const
    {
        const QList<TrainingRun> result = waitForResult(enrichPerUserRunsWithLogs(context(), server, runs, now));
        EXPECT_EQ(result.size(), 1);
        return result.value(0);
    }

    // The same bundle without its process tables: a server where nobody runs GPU work.
    static TelemetryBundleResult withoutProcessTables(const TelemetryBundleResult& bundle)
    {
        const TelemetryBundle sections = parseTelemetryBundle(bundle.output);
        TelemetryBundleResult quiet = bundle;
        quiet.output.clear();
        for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
            if (section.key() != TelemetrySection::processes && section.key() != TelemetrySection::gpuProcesses)
                quiet.output += sectionMarker(section.key()) + u'\n' + section.value();
        }
        return quiet;
    }

    // The pids the stand-in trainings noted in the test's folder.
    QList<qint64> trainingPIDs() const
    {
        QList<qint64> pids;
        for (const QString& line : remoteFile(folder() + u"/pids"_s).value_or(QString()).split(u'\n')) {
            if (const qint64 pid = line.trimmed().toLongLong(); pid > 1)
                pids << pid;
        }
        std::sort(pids.begin(), pids.end());
        return pids;
    }

    // Ends every process of the launches: each launcher's session, and the trainings (a scheduler starts its
    // step's outside the launcher's session), with their GPU registrations.
    void stopLaunches()
    {
        QStringList commands;
        for (const qint64 launcher : std::exchange(m_launchers, {}))
            commands << u"kill -TERM -- -%1 %1 2>/dev/null"_s.arg(launcher);
        for (const qint64 pid : trainingPIDs())
            commands << u"kill %1 2>/dev/null; rm -f %2"_s.arg(pid).arg(ShellQuote::quoted(gpuAppFile(pid)));
        commands << u"true"_s;
        shell(commands.join(u"; "_s));
    }

    KeychainPasswordStore m_passwords{std::make_shared<InMemorySecretStore>()};
    mutable PublicIPCache m_cache;
    ServerConfig m_root;
    QString m_runName;
    QString m_apps;
    qint64 m_pid = 0;
    QList<qint64> m_launchers;
};

TEST_F(OnLabTrainingRuns, StandInTrainingMakesAUserRunWithItsLogAndRecorderData)
{
    startTraining();
    writeRecorderFiles();
    ASSERT_TRUE(
        shell(u"cd "_s + ShellQuote::quoted(folder())
              + u" && mkdir -p wandb/latest-run/files && echo 'wandb: step 9 loss: 0.0625' > "
                u"wandb/latest-run/files/output.log && touch -d '-1 hour' wandb/latest-run/files/output.log"_s));

    const AppSnapshot snapshot = waitForResult(RemoteTelemetryCollector(context()).collect({m_server}));
    ASSERT_EQ(snapshot.servers.size(), 1);
    ASSERT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    std::optional<ProcessStat> row;
    for (const ProcessStat& process : snapshot.processes) {
        if (process.pid == m_pid)
            row = process;
    }
    ASSERT_TRUE(row) << "pid " << m_pid << " among " << snapshot.processes.size() << " processes";
    EXPECT_EQ(row->kind, ProcessKind::training);
    // The pass made the account's run; other tests' processes of the account may anchor it.
    EXPECT_TRUE(std::any_of(snapshot.runs.cbegin(), snapshot.runs.cend(),
                            [this](const TrainingRun& run) { return run.name.startsWith(m_server.user + u" · "_s); }));

    // The stand-in's own run, from its real row and the real discovery.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<TrainingRun> runs = TrainingRuns::makePerUserRuns(m_server, snapshot.servers[0].gpus, {*row}, now);
    ASSERT_EQ(runs.size(), 1);
    const TrainingRun run = enriched(m_server, runs, now);
    EXPECT_EQ(run.id, runs[0].id);
    EXPECT_EQ(run.name, m_server.user + u" · "_s + m_runName);
    EXPECT_EQ(run.logTail, remoteFile(folder() + u"/train.log"_s))
        << "the newest candidate is the working folder's log";
    ASSERT_TRUE(run.currentLoss);
    EXPECT_NEAR(*run.currentLoss, 0.3333, 1e-9);
    EXPECT_EQ(run.throughput, 12.5);
    EXPECT_EQ(run.status, RunStatus::running);
    EXPECT_EQ(run.health, runs[0].health);
    EXPECT_EQ(run.hyperparameters.value(u"lr"_s), u"0.001");
    EXPECT_FALSE(run.hyperparameters.contains(TrainingRuns::anchorPIDKey.toString()));

    // The recorder's folder is root's, as on a real server: read it with the discovery under sudo.
    const TrainingRun recorded = enriched(m_root, runs, now);
    EXPECT_EQ(recorded.logTail, run.logTail);
    EXPECT_EQ(recorded.currentLoss, run.currentLoss);
    EXPECT_EQ(recorded.gpuUtilization, 77.5);
    EXPECT_EQ(recorded.powerDrawW, 301.5);
    EXPECT_EQ(recorded.flopsTFLOPs, 120.5);
    EXPECT_EQ(recorded.dcgmTFLOPsPeak, 989.0);
    EXPECT_EQ(recorded.dcgmDRAMActive, 0.75);
    EXPECT_EQ(recorded.lastRecorderPointAt, QDateTime::fromSecsSinceEpoch(1'760'012'100, Qt::UTC));
    EXPECT_EQ(recorded.lastStackSample,
              (StackFrame{u"MainThread"_s, {u"forward (model.py:10)"_s, u"train (train.py:5)"_s}}));
    EXPECT_EQ(recorded.recorderPoints.size(), 3);
    EXPECT_EQ(recorded.recorderLogPath, TrainingLogDiscovery::recorderLogPathPattern.toString());
    EXPECT_EQ(recorded.adoptedFromPath, folder() + u"/train.log"_s);

    // wandb's log once it is the newest; then a log that reports running out of memory.
    ASSERT_TRUE(shell(u"touch "_s + ShellQuote::quoted(folder() + u"/wandb/latest-run/files/output.log"_s)));
    EXPECT_EQ(enriched(m_server, runs, now).currentLoss, 0.0625);
    ASSERT_TRUE(shell(u"cd "_s + ShellQuote::quoted(folder())
                      + u" && sleep 1 && echo 'RuntimeError: CUDA out of memory' >> train.log"_s));
    const TrainingRun failed = enriched(m_server, runs, now);
    EXPECT_EQ(failed.status, RunStatus::failed);
    EXPECT_EQ(failed.health, RunHealth::failed);
}

// A runner around the lab's that runs the log discovery with a folder of tools first on its PATH: each
// notes its name in the folder's "started" file and runs the real one.
class ToolCountingRunner final : public TelemetryCommandRunning {
public:
    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    ToolCountingRunner(std::shared_ptr<const TelemetryCommandRunning> inner, QString tools)
        : m_inner(std::move(inner))
        , m_tools(std::move(tools))
    {
    }

    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override
    {
        const QString shellWords = u"bash -lc "_s;
        const qsizetype shell = command.indexOf(shellWords + u'\'');
        QString sent = command;
        if (shell >= 0 && command.contains(u"__ENDADOPTED__"_s)) {
            // The login shell sets its own PATH: the tools go first inside the script.
            const qsizetype scriptStart = shell + shellWords.size();
            const QString quoted = command.mid(scriptStart);
            const QString script = quoted.mid(1, quoted.size() - 2).replace(u"'\\''"_s, u"'"_s);
            sent = command.left(scriptStart)
                + ShellQuote::quoted(u"PATH="_s + ShellQuote::quoted(m_tools) + u":$PATH\n"_s + script);
        }
        return m_inner->runAsync(sent, server, timeoutSeconds, passwordOverride, remoteInput);
    }

private:
    std::shared_ptr<const TelemetryCommandRunning> m_inner;
    QString m_tools;
};

// The collector remembers what the search for the stand-in found: the next passes only read its log, with
// no search tool started on the server, until a newer log turns up, which the next pass finds.
TEST_F(OnLabTrainingRuns, AKnownLogIsOnlyTailedAndANewerLogIsStillFound)
{
    startTraining();
    const QString tools = folder() + u"/tools"_s;
    const QString started = folder() + u"/started"_s;
    ASSERT_TRUE(shell(u"mkdir -p "_s + ShellQuote::quoted(tools) + u" && cd "_s + ShellQuote::quoted(tools)
                      + u" && for t in find tail getent sort od tr stat readlink awk head cat sed grep ls; do "
                        "r=$(command -v $t) || continue; printf '#!/bin/sh\\necho %s >> %s\\nexec %s \"$@\"\\n' "
                        "\"$t\" "_s
                      + ShellQuote::quoted(ShellQuote::quoted(started)) + u" \"$r\" > $t && chmod 755 $t; done"_s));
    KnownTrainingLogs known;
    CollectionContext counted = context();
    counted.runner = std::make_shared<ToolCountingRunner>(m_runner, tools);
    counted.knownTrainingLogs = &known;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<TrainingRun> runs = TrainingRuns::makePerUserRuns(m_server, {}, {standInRow()}, now);
    ASSERT_EQ(runs.size(), 1);
    // One pass's discovery: the run it gives, and the tools it started on the server.
    const auto pass = [&]() -> std::pair<TrainingRun, QStringList> {
        shell(u"rm -f "_s + ShellQuote::quoted(started));
        const QList<TrainingRun> result = waitForResult(enrichPerUserRunsWithLogs(counted, m_server, runs, now));
        QStringList names = remoteFile(started).value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
        names.sort();
        return {result.value(0), names};
    };
    const auto searched = [](const QStringList& names) {
        return names.contains(u"find"_s) || names.contains(u"getent"_s) || names.contains(u"sort"_s);
    };

    const auto [first, firstTools] = pass();
    EXPECT_EQ(first.logTail, remoteFile(folder() + u"/train.log"_s));
    EXPECT_TRUE(searched(firstTools)) << firstTools.join(u' ').toStdString();
    const auto [second, secondTools] = pass();
    EXPECT_EQ(second.logTail, first.logTail);
    EXPECT_EQ(secondTools, QStringList{u"tail"_s}) << "one process: the tail that reads the log";

    ASSERT_TRUE(
        shell(u"cd "_s + ShellQuote::quoted(folder())
              + u" && sleep 1 && mkdir outputs && printf 'step 7 loss: 0.0125 9 it/s\\n' > outputs/late.log"_s));
    const auto [third, thirdTools] = pass();
    EXPECT_EQ(third.logTail, u"step 7 loss: 0.0125 9 it/s\n"_s) << "the newer log is the run's now";
    EXPECT_EQ(third.currentLoss, 0.0125);
    EXPECT_TRUE(searched(thirdTools)) << thirdTools.join(u' ').toStdString();
    const auto [fourth, fourthTools] = pass();
    EXPECT_EQ(fourth.logTail, third.logTail);
    EXPECT_FALSE(searched(fourthTools)) << fourthTools.join(u' ').toStdString();

    // As root, with the sudo password before what is known on the script's standard input.
    KESTROV_LAB_VALUE_OR_SKIP(passwordUser, "KESTROV_LAB_PASSWORD_USER");
    KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
    ServerConfig root = m_server;
    root.user = passwordUser;
    root.sudoEnabled = true;
    root.sudoUsesSSHPassword = false;
    root.sudoPassword = password;
    for (const bool searches : {true, false}) {
        shell(u"rm -f "_s + ShellQuote::quoted(started));
        const QList<TrainingRun> result = waitForResult(enrichPerUserRunsWithLogs(counted, root, runs, now));
        EXPECT_EQ(result.value(0).logTail, third.logTail);
        EXPECT_EQ(searched(remoteFile(started).value_or(QString()).split(u'\n')), searches);
    }
}

TEST_F(OnLabTrainingRuns, ServerWithoutUserRunsGetsTheServerLevelRunOfItsLog)
{
    ASSERT_TRUE(shell(u"printf 'epoch 1 loss: 0.9\\nepoch 2 loss: 0.42\\n' > "_s
                      + ShellQuote::quoted(folder() + u"/server.log"_s)));
    ServerConfig server = m_server;
    server.logPaths = {folder() + u"/server.log"_s};
    const TelemetryBundleOutcome bundle = waitForResult(ServerCollection::collectTelemetryBundle(context(), server));
    ASSERT_TRUE(bundle);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const ServerCollectionResult result = waitForResult(ServerCollection::collectFromBundle(
        context(), server, withoutProcessTables(*bundle), now, readyFuture(ServerAccessData{})));

    ASSERT_EQ(result.runs.size(), 1);
    const TrainingRun& run = result.runs[0];
    EXPECT_EQ(run.id, TrainingRuns::runID(server));
    EXPECT_EQ(run.name, u"server.log");
    // The log section as the bundle carries it: the file's lines and the script's blank lines after them.
    EXPECT_TRUE(run.logTail.startsWith(u"epoch 1 loss: 0.9\nepoch 2 loss: 0.42\n"_s)) << run.logTail.toStdString();
    EXPECT_EQ(run.currentLoss, 0.42);
    EXPECT_EQ(run.status, RunStatus::running);
    ASSERT_EQ(result.summary.gpus.size(), 2);
    EXPECT_DOUBLE_EQ(run.gpuUtilization,
                     (result.summary.gpus[0].utilizationPercent + result.summary.gpus[1].utilizationPercent) / 2);
}

// 200 MB of progress bar written with carriage returns and no line feed: to "tail -n" one line.
// The server sends the log's last 64 kB at most, and the run keeps at most its character cap.
const QString progressFlood = u"yes 'step 5/100 [=====>    ] loss: 0.5' | tr '\\n' '\\r' | head -c 200000000"_s;

TEST_F(OnLabTrainingRuns, AHugeProgressBarLogGivesABoundedBundleAndServerRun)
{
    const QString log = folder() + u"/progress.log"_s;
    ASSERT_TRUE(shell(progressFlood + u" > "_s + ShellQuote::quoted(log) + u" && printf 'epoch 9 loss: 0.25\\r' >> "_s
                      + ShellQuote::quoted(log)));
    ServerConfig server = m_server;
    server.logPaths = {log};
    const TelemetryBundleOutcome bundle = waitForResult(ServerCollection::collectTelemetryBundle(context(), server));
    ASSERT_TRUE(bundle) << description(bundle.error()).toStdString();
    const QString logSection = parseTelemetryBundle(bundle->output).value(TelemetrySection::log);
    EXPECT_LE(logSection.toUtf8().size(), TrainingRuns::logTailBytes + 2) << "the section and its line feeds";
    EXPECT_GT(logSection.size(), TrainingRuns::logTailCharacters);

    const ServerCollectionResult result = waitForResult(
        ServerCollection::collectFromBundle(context(), server, withoutProcessTables(*bundle),
                                            QDateTime::currentDateTimeUtc(), readyFuture(ServerAccessData{})));
    ASSERT_EQ(result.runs.size(), 1);
    const TrainingRun* run = &result.runs[0];
    EXPECT_EQ(run->id, TrainingRuns::runID(server));
    EXPECT_LE(run->logTail.size(), TrainingRuns::logTailCharacters);
    EXPECT_TRUE(run->logTail.contains(u"epoch 9 loss: 0.25"_s));
    EXPECT_EQ(run->currentLoss, 0.25);
}

TEST_F(OnLabTrainingRuns, AHugeProgressBarLogGivesABoundedUserRunTail)
{
    startTraining();
    const QString log = folder() + u"/train.log"_s;
    ASSERT_TRUE(shell(progressFlood + u" >> "_s + ShellQuote::quoted(log) + u" && printf 'step 99 loss: 0.125\\r' >> "_s
                      + ShellQuote::quoted(log)));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<TrainingRun> runs = TrainingRuns::makePerUserRuns(m_server, {}, {standInRow()}, now);
    ASSERT_EQ(runs.size(), 1);
    const TrainingRun run = enriched(m_server, runs, now);
    EXPECT_LE(run.logTail.size(), TrainingRuns::logTailCharacters);
    EXPECT_TRUE(run.logTail.endsWith(u"step 99 loss: 0.125\r"_s));
    EXPECT_EQ(run.currentLoss, 0.125);
}

TEST_F(OnLabTrainingRuns, DiscoveryUnderSudoDoesNotReadALinkToARootOnlyFile)
{
    startTraining();
    writeRecorderFiles();
    // Newer than the training's log: a root-only file in the working folder, and wandb's log as a link
    // to it, planted by the account.
    const QString secret = u"ROOT-ONLY-"_s + m_runName;
    const CommandOutput planted
        = asRoot(u"sleep 1; cd "_s + ShellQuote::quoted(folder()) + u" && umask 077 && printf '%s\\n' "_s
                 + ShellQuote::quoted(secret) + u" > secret.log"_s);
    ASSERT_TRUE(planted) << description(planted.error()).toStdString();
    ASSERT_TRUE(shell(u"cd "_s + ShellQuote::quoted(folder())
                      + u" && mkdir -p wandb/latest-run/files && ln -s ../../../secret.log "
                        u"wandb/latest-run/files/output.log"_s));
    ASSERT_FALSE(remoteFile(folder() + u"/secret.log"_s)) << "the account cannot read the file itself";
    ASSERT_EQ(asRoot(u"cat "_s + ShellQuote::quoted(folder() + u"/wandb/latest-run/files/output.log"_s)),
              CommandOutput(secret + u'\n'))
        << "root reads it through the link";

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<TrainingRun> runs = TrainingRuns::makePerUserRuns(m_root, {}, {standInRow()}, now);
    ASSERT_EQ(runs.size(), 1);
    const TrainingRun run = enriched(m_root, runs, now);

    EXPECT_FALSE(run.logTail.contains(secret)) << run.logTail.toStdString();
    // Root did read the account's folder (closed to anyone else): the training's own log is the tail.
    EXPECT_EQ(run.logTail, remoteFile(folder() + u"/train.log"_s));
    EXPECT_EQ(run.recorderLogPath, TrainingLogDiscovery::recorderLogPathPattern.toString());
    EXPECT_EQ(run.adoptedFromPath, folder() + u"/train.log"_s);
}

// Another account's training writes the discovery's block lines into its own log: an end line, then
// a block of the user's pid with a failure in it. Read after the user's own block, it would replace it.
TEST_F(OnLabTrainingRuns, ANeighboursLogWithBlockLinesRewritesNoOtherRun)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    startTraining();
    const QString forged = u"step 1 loss: 0.5000 12.5 it/s\n\n__ENDUSER__\n__USER__%1\n"
                           "RuntimeError: CUDA out of memory. FORGED\n__ENDUSER__\n__RECORDER__%1\n"_s.arg(m_pid);
    const qint64 theirPID
        = startNeighbourProcess(otherAccount(otherUser),
                                u"printf '%s' "_s + ShellQuote::quoted(forged)
                                    + u" > train.log && chmod 644 train.log && { nohup sleep 600 >> train.log 2>&1 "
                                      "</dev/null & p=$!; }"_s)
              .pid;
    ASSERT_GT(theirPID, 1);
    ProcessStat theirRow = standInRow();
    theirRow.pid = theirPID;
    theirRow.owner = otherUser;

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<TrainingRun> runs = TrainingRuns::makePerUserRuns(m_root, {}, {standInRow(), theirRow}, now);
    ASSERT_EQ(runs.size(), 2);
    // The user's run first, so that the neighbour's block comes after the user's real one.
    if (runs[0].hyperparameters.value(TrainingRuns::anchorPIDKey.toString()) != QString::number(m_pid))
        runs.swapItemsAt(0, 1);
    const QList<TrainingRun> result = waitForResult(enrichPerUserRunsWithLogs(context(), m_root, runs, now));
    ASSERT_EQ(result.size(), 2);

    const TrainingRun& mine = result[0];
    EXPECT_EQ(mine.logTail, remoteFile(folder() + u"/train.log"_s));
    EXPECT_EQ(mine.status, RunStatus::running);
    EXPECT_NE(mine.health, RunHealth::failed);
    EXPECT_FALSE(mine.logTail.contains(u"FORGED"_s)) << mine.logTail.toStdString();
    // The neighbour's own run shows its log as the text it is.
    EXPECT_EQ(result[1].logTail, forged);
}

// How a training is started under a parent that stays alive and whose command line repeats the training's, and
// which uses more CPU than the training: "@" stands for the training's command line, ARGS for its script and
// options.
struct LaunchCase {
    const char* name;
    const char* launch; // run from the test's folder, which holds train.py and the stand-in launchers
    int trainings = 1;
    bool launcherIsBusier = true;
    bool needsSlurm = false;
};

void PrintTo(const LaunchCase& c, std::ostream* out)
{
    *out << c.name;
}

// Stand-ins of the launchers that are no lab tool: each starts the command it is given as its child, as the
// real one does, and keeps busy while it waits.
const QString launchScript = u"\"$@\" &\nwhile :; do :; done\nwait\n"_s;
const QString standInConda = u"# conda run -n ENV COMMAND...\nshift 3\n\"$@\" &\nwhile :; do :; done\n"_s;
const QString standInTorchrun = uR"py(import subprocess, sys
# torchrun --nproc_per_node=N SCRIPT ARGS...: N workers running SCRIPT with ARGS.
nproc = int(sys.argv[1].split("=", 1)[1])
workers = [subprocess.Popen([sys.executable, "-u"] + sys.argv[2:]) for _ in range(nproc)]
while True:
    pass
)py"_s;

class OnLabTrainingRunsLaunch : public OnLabTrainingRuns, public ::testing::WithParamInterface<LaunchCase> { };

TEST_P(OnLabTrainingRunsLaunch, TheRunIsAnchoredOnTheTrainingAndReadsItsLog)
{
    const LaunchCase& c = GetParam();
    QString launch = QString::fromUtf8(c.launch)
                         .replace(u"@"_s, u"python3 ARGS"_s)
                         .replace(u"ARGS"_s, u"train.py --run_name "_s + m_runName + u" --lr 0.001"_s);
    if (c.needsSlurm) {
        KESTROV_LAB_VALUE_OR_SKIP(partition, "KESTROV_LAB_SLURM_PARTITION");
        launch.replace(u"PARTITION"_s, partition);
    }
    const QString files[][2] = {{u"train.py"_s, standInTraining},
                                {u"launch.sh"_s, launchScript},
                                {u"conda"_s, standInConda},
                                {u"torchrun"_s, standInTorchrun}};
    for (const auto& [name, text] : files) {
        ASSERT_TRUE(shell(u"cd "_s + ShellQuote::quoted(folder()) + u" && printf '%s' "_s + ShellQuote::quoted(text)
                          + u" > "_s + name));
    }
    const CommandOutput started = shell(u"cd "_s + ShellQuote::quoted(folder())
                                        + u" || exit 1; export KESTROV_LAB_GPU_APPS="_s + ShellQuote::quoted(m_apps)
                                        + u"; setsid nohup "_s + launch + u" >/dev/null 2>&1 </dev/null & echo $!"_s);
    ASSERT_TRUE(started) << description(started.error()).toStdString();
    m_launchers << started->trimmed().toLongLong();
    ASSERT_GT(m_launchers.last(), 1);
    ASSERT_TRUE(eventually([&] {
        return trainingPIDs().size() == c.trainings
            && remoteFile(folder() + u"/train.log"_s).value_or(QString()).count(u'\n') == 3 * c.trainings;
    })) << "the training did not start or write its log";
    const QList<qint64> trainings = trainingPIDs();
    // The launcher keeps busy a while: it is the busier process of the two in the table.
    QThread::sleep(2);

    // An idle launcher (srun waits on its step) sorts below the usual table's cut on a busy machine: the whole
    // table shows it beside its training, which the usual one keeps anyway, as it holds GPU memory.
    ServerConfig server = m_server;
    if (!c.launcherIsBusier)
        server.processLimit = 5000;
    const AppSnapshot snapshot = waitForResult(RemoteTelemetryCollector(context()).collect({server}));
    ASSERT_EQ(snapshot.servers.size(), 1);
    QList<ProcessStat> rows;
    for (const ProcessStat& process : snapshot.processes) {
        if (process.owner == m_server.user && process.command.contains(m_runName))
            rows << process;
    }
    ASSERT_GT(rows.size(), c.trainings) << "the launcher and its training";
    for (const qint64 pid : trainings) {
        EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [&](const ProcessStat& row) { return row.pid == pid; }))
            << "training " << pid << " is not in the table";
    }
    if (c.launcherIsBusier) {
        EXPECT_FALSE(trainings.contains(rows.first().pid))
            << "the launcher comes first: " << rows.first().command.toStdString();
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<TrainingRun> runs = TrainingRuns::makePerUserRuns(m_server, snapshot.servers[0].gpus, rows, now);
    ASSERT_EQ(runs.size(), 1) << "a launcher with its trainings is one run";
    EXPECT_EQ(runs[0].hyperparameters.value(TrainingRuns::anchorPIDKey.toString()), QString::number(trainings.first()))
        << "anchored on the training (the first worker of several), never on its launcher";
    EXPECT_EQ(runs[0].name, m_server.user + u" · "_s + m_runName);
    const TrainingRun run = enriched(m_server, runs, now);
    EXPECT_EQ(run.logTail, remoteFile(folder() + u"/train.log"_s));
    ASSERT_TRUE(run.currentLoss) << "no log, no loss";
    EXPECT_NEAR(*run.currentLoss, 0.3333, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    OnLab,
    OnLabTrainingRunsLaunch,
    ::testing::Values(LaunchCase{"bash_c_with_a_busy_loop", "bash -c '@ & while :; do :; done; wait'"},
                      LaunchCase{"shell_script", "bash launch.sh @"},
                      LaunchCase{"conda_run", "bash conda run -n base @"},
                      LaunchCase{"torchrun_with_two_workers", "python3 torchrun --nproc_per_node=2 ARGS", 2},
                      LaunchCase{"srun", "srun --quiet --immediate=60 --partition=PARTITION @", 1, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
