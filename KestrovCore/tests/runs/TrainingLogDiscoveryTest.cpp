// Filling per-user runs from the logs one discovery command finds: the anchor pids, the command, the
// reading of its blocks, the update of a run and the whole step over a scripted runner.
#include "support/FakeRunner.h"

#include "collection/KnownTrainingLogs.h"
#include "collection/MarkerSections.h"
#include "collection/TelemetryCommand.h"
#include "concurrent/WaitForResult.h"
#include "parsers/RecorderLineParser.h"
#include "runs/TrainingLogDiscovery.h"
#include "runs/TrainingRuns.h"
#include "secrets/InMemorySecretStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'012'345, Qt::UTC);

// A per-user run as the run builder hands it over.
TrainingRun userRun(const QString& name, std::optional<QString> anchor, RunHealth health = RunHealth::healthy)
{
    TrainingRun run;
    run.id = QUuid::createUuid();
    run.name = name;
    run.serverName = u"node7"_s;
    run.framework = u"Remote SSH"_s;
    run.status = RunStatus::running;
    run.health = health;
    run.startedAt = t0.addSecs(-3600);
    run.throughput = 0;
    run.gpuUtilization = 55;
    run.vramUsedGB = 12;
    run.vramTotalGB = 80;
    run.powerDrawW = 300;
    run.metrics = {TrainingMetric{12000, t0.addSecs(-2), 0, 0, 0, 55}};
    run.hyperparameters = {{u"lr"_s, u"3e-4"_s}};
    if (anchor)
        run.hyperparameters.insert(u"__anchor_pid__"_s, *anchor);
    return run;
}

PerUserLogTails tailsWith(qint64 pid, const QString& log, const QString& recorder = {}, const QString& adopted = {})
{
    PerUserLogTails tails;
    if (!log.isEmpty())
        tails.user.insert(pid, log);
    if (!recorder.isEmpty())
        tails.recorder.insert(pid, recorder);
    if (!adopted.isEmpty())
        tails.adopted.insert(pid, adopted);
    return tails;
}

const QString recorderLines = uR"json({"t": 1760012000, "phase": "start", "cmdline": "python train.py"}
not json at all
{"t": 1760012100, "phase": "snapshot", "gpu_util": 91.5, "power_w": 402.25, "dcgm": {"fp32_active": 0.25, "tensor_active": 0.5, "dram_active": 0.75, "tflops_achieved": 210.5, "tflops_peak": 989.0}}
{"t": 1760012200, "phase": "stack", "py_spy": [{"thread": "MainThread", "frames": ["forward (model.py:10)", "train (train.py:5)"]}, {"thread": "t2", "frames": []}]}
{"t": 1760012300, "phase": "snapshot", "gpu_util": 88.0, "power_w": 390.0}
{"t": 1760012250, "phase": "stack", "py_spy": []}
)json"_s;

// --- anchor pids and the command ------------------------------------------------------------------

struct AnchorPIDCase {
    const char* name;
    QMap<QString, QString> hyperparameters;
    std::optional<qint64> pid;
};

class DiscoveryAnchorPID : public ::testing::TestWithParam<AnchorPIDCase> { };

TEST_P(DiscoveryAnchorPID, IsTheFirstUsableOfAnchorAndPid)
{
    TrainingRun run = userRun(u"r"_s, std::nullopt);
    run.hyperparameters = GetParam().hyperparameters;
    EXPECT_EQ(TrainingLogDiscovery::anchorPID(run), GetParam().pid);
}

INSTANTIATE_TEST_SUITE_P(
    TrainingLogDiscovery,
    DiscoveryAnchorPID,
    ::testing::Values(AnchorPIDCase{"anchor", {{u"__anchor_pid__"_s, u"4242"_s}, {u"pid"_s, u"77"_s}}, 4242},
                      AnchorPIDCase{"plus_sign", {{u"__anchor_pid__"_s, u"+4242"_s}}, 4242},
                      AnchorPIDCase{"one_is_not_usable", {{u"__anchor_pid__"_s, u"1"_s}}, std::nullopt},
                      AnchorPIDCase{"two_is", {{u"__anchor_pid__"_s, u"2"_s}}, 2},
                      AnchorPIDCase{"negative", {{u"__anchor_pid__"_s, u"-7"_s}}, std::nullopt},
                      AnchorPIDCase{"letters", {{u"__anchor_pid__"_s, u"abc"_s}}, std::nullopt},
                      AnchorPIDCase{"empty", {{u"__anchor_pid__"_s, u""_s}}, std::nullopt},
                      AnchorPIDCase{"blank_around", {{u"__anchor_pid__"_s, u" 42"_s}}, std::nullopt},
                      AnchorPIDCase{"falls_back_to_pid", {{u"__anchor_pid__"_s, u"abc"_s}, {u"pid"_s, u"77"_s}}, 77},
                      AnchorPIDCase{"pid_alone", {{u"pid"_s, u"77"_s}}, 77},
                      AnchorPIDCase{"neither", {{u"lr"_s, u"1"_s}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrainingLogDiscovery, CommandNamesThePidsInOrderAndIsValidBash)
{
    const QString command = TrainingLogDiscovery::perUserLogDiscoveryCommand({4242, 5151});
    const QStringList lines = command.split(u'\n');
    EXPECT_EQ(lines.first(), u"set +e");
    EXPECT_EQ(lines.value(1), markerTokenLine());
    EXPECT_EQ(lines.value(2), u"A=(4242 5151)");
    EXPECT_TRUE(command.contains(u"/var/lib/oriv-danth/training/$OWNER"_s));

    QProcess bash;
    bash.start(u"bash"_s, {u"-n"_s, u"-c"_s, command});
    ASSERT_TRUE(bash.waitForFinished(10000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
}

// Eight trainings of this machine, each writing its standard output to a file in its folder and with a
// log in its "logs" folder, read by the real script in bash: every one gets the tail of its newest log,
// and the script starts the same processes for the eight as for one of them.
class DiscoveryOnThisMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"tools"_s));
        for (const char* tool : {"find", "tail", "getent", "sort", "od", "tr", "stat", "readlink", "awk", "head", "cat",
                                 "sed", "grep", "ls", "date", "basename", "dirname", "realpath"}) {
            const QString real = QStandardPaths::findExecutable(QString::fromLatin1(tool));
            if (real.isEmpty())
                continue;
            QFile wrapper(m_dir.filePath(u"tools/"_s + QString::fromLatin1(tool)));
            ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
            wrapper.write("#!/bin/sh\necho " + QByteArray(tool) + " >> " + m_dir.filePath(u"started"_s).toUtf8()
                          + "\nexec " + real.toUtf8() + " \"$@\"\n");
            wrapper.close();
            wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        for (int i = 0; i < 8; ++i) {
            const QString folder = m_dir.filePath(u"run%1"_s.arg(i));
            m_pids << startTraining(folder);
            QFile log(folder + u"/logs/train.log"_s);
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            log.write(u"step 1 loss %1\n"_s.arg(i).toUtf8());
            log.close();
        }
    }

    // Gives the file a modification time `seconds` from now.
    static bool touch(const QString& path, int seconds)
    {
        QFile file(path);
        return file.open(QIODevice::ReadWrite)
            && file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime);
    }

    void TearDown() override
    {
        for (const auto& training : m_trainings) {
            training->kill();
            training->waitForFinished();
        }
    }

    // The tools the script started, by name, and what it printed; `known` goes to its standard input.
    std::pair<QStringList, QString> discover(const QList<qint64>& pids,
                                             const QMap<qint64, KnownTrainingLog>& known = {})
    {
        QFile::remove(m_dir.filePath(u"started"_s));
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, m_dir.filePath(u"tools"_s) + u":/usr/bin:/bin"_s);
        bash.setProcessEnvironment(environment);
        bash.setWorkingDirectory(m_dir.path());
        bash.start(u"bash"_s, {u"-c"_s, TrainingLogDiscovery::perUserLogDiscoveryCommand(pids, known.size())});
        bash.write(TrainingLogDiscovery::knownLogsInput(known).toUtf8());
        bash.closeWriteChannel();
        EXPECT_TRUE(bash.waitForFinished(30000));
        QFile started(m_dir.filePath(u"started"_s));
        EXPECT_TRUE(started.open(QIODevice::ReadOnly));
        QStringList tools = QString::fromUtf8(started.readAll()).split(u'\n', Qt::SkipEmptyParts);
        tools.sort();
        return {tools, QString::fromUtf8(bash.readAllStandardOutput())};
    }

    // Starts a training in `folder` (made with its "logs" folder) that writes its standard output to a
    // file there, and gives its pid. The training has printed nothing for an hour: a log in the folder is
    // newer.
    qint64 startTraining(const QString& folder)
    {
        EXPECT_TRUE(QDir().mkpath(folder + u"/logs"_s));
        auto* training = new QProcess;
        m_trainings.emplace_back(training);
        training->setWorkingDirectory(folder);
        training->setStandardOutputFile(folder + u"/stdout.txt"_s);
        training->start(u"sleep"_s, {u"60"_s});
        EXPECT_TRUE(training->waitForStarted());
        EXPECT_TRUE(touch(folder + u"/stdout.txt"_s, -3600));
        return training->processId();
    }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_trainings;
    QList<qint64> m_pids;
};

TEST_F(DiscoveryOnThisMachine, StartsTheSameProcessesForEightTrainingsAsForOne)
{
    const auto [forOne, oneOutput] = discover({m_pids.first()});
    const auto [forEight, output] = discover(m_pids);

    EXPECT_EQ(forEight, forOne);
    EXPECT_LE(forEight.size(), 12) << forEight.join(u' ').toStdString();
    const PerUserLogTails tails = TrainingLogDiscovery::parsePerUserLogTails(output);
    ASSERT_EQ(tails.user.size(), 8) << output.toStdString();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(tails.user.value(m_pids[i]), u"step 1 loss %1\n"_s.arg(i)) << "run " << i;
    EXPECT_EQ(TrainingLogDiscovery::parsePerUserLogTails(oneOutput).user.keys(), QList<qint64>{m_pids.first()});
}

// The newest candidate wins, a later write moves the choice, and a log longer than the tail keeps its
// last 200 lines.
TEST_F(DiscoveryOnThisMachine, TheNewestCandidateGivesItsLast200Lines)
{
    const QString folder = m_dir.filePath(u"run3"_s);
    QFile out(folder + u"/stdout.txt"_s);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (int i = 0; i < 500; ++i)
        out.write(u"stdout line %1\n"_s.arg(i).toUtf8());
    out.close();
    ASSERT_TRUE(touch(out.fileName(), 60));

    const PerUserLogTails tails = TrainingLogDiscovery::parsePerUserLogTails(discover({m_pids[3]}).second);

    const QStringList lines = tails.user.value(m_pids[3]).split(u'\n');
    ASSERT_EQ(lines.size(), 201);
    EXPECT_EQ(lines.first(), u"stdout line 300");
    EXPECT_EQ(lines.value(199), u"stdout line 499");

    QFile log(folder + u"/logs/train.log"_s);
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("step 2 loss 0.25\n");
    log.close();
    ASSERT_TRUE(touch(log.fileName(), 120));
    EXPECT_EQ(TrainingLogDiscovery::parsePerUserLogTails(discover({m_pids[3]}).second).user.value(m_pids[3]),
              u"step 1 loss 3\nstep 2 loss 0.25\n"_s);
}

// A training whose log the last search found: the next discovery only reads that log unless something
// the search would see has changed, and then searches again and finds what the search finds.
struct KnownChangeCase {
    const char* name;
    const char* change; // run by sh in the training's folder
    bool searched;
    QString tail; // the training's log block afterwards
};

void PrintTo(const KnownChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiscoveryOfAKnownLog : public DiscoveryOnThisMachine, public ::testing::WithParamInterface<KnownChangeCase> { };

// The tools of a discovery that searched: more than the one tail that reads the logs (and the token's).
bool searched(const QStringList& tools)
{
    return std::any_of(tools.cbegin(), tools.cend(),
                       [](const QString& tool) { return tool != u"tail" && tool != u"od" && tool != u"tr"; });
}

TEST_P(DiscoveryOfAKnownLog, IsOnlyReadUntilTheSearchWouldFindOtherwise)
{
    const KnownChangeCase& c = GetParam();
    const qint64 pid = m_pids[3];
    const QString folder = m_dir.filePath(u"run3"_s);
    const auto [firstTools, first] = discover({pid});
    ASSERT_TRUE(searched(firstTools));
    const PerUserLogTails found = TrainingLogDiscovery::parsePerUserLogTails(first);
    ASSERT_TRUE(found.found.contains(pid)) << first.toStdString();
    EXPECT_EQ(found.found.value(pid).log, folder + u"/logs/train.log"_s);
    EXPECT_EQ(found.found.value(pid).workingFolder, folder);

    QProcess change;
    change.setWorkingDirectory(folder);
    change.start(u"sh"_s, {u"-c"_s, QString::fromUtf8(c.change)});
    ASSERT_TRUE(change.waitForFinished(10000));
    ASSERT_EQ(change.exitCode(), 0) << change.readAllStandardError().toStdString();

    const auto [tools, output] = discover({pid}, {{pid, found.found.value(pid)}});
    const PerUserLogTails tails = TrainingLogDiscovery::parsePerUserLogTails(output);
    EXPECT_EQ(searched(tools), c.searched) << tools.join(u' ').toStdString();
    if (!c.searched) {
        EXPECT_EQ(tools, QStringList{u"tail"_s}) << "one process: the tail that reads the log";
    }
    EXPECT_EQ(tails.found.contains(pid), c.searched);
    EXPECT_EQ(tails.user.value(pid), c.tail) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    TrainingLogDiscovery,
    DiscoveryOfAKnownLog,
    ::testing::Values(
        KnownChangeCase{"nothing_changed", "true", false, u"step 1 loss 3\n"_s},
        KnownChangeCase{"the_log_grew", "printf 'step 2 loss 0.5\\n' >> logs/train.log", false,
                        u"step 1 loss 3\nstep 2 loss 0.5\n"_s},
        KnownChangeCase{"an_older_log_turned_up", "printf 'old\\n' > logs/old.log && touch -d '-2 hours' logs/old.log",
                        false, u"step 1 loss 3\n"_s},
        KnownChangeCase{"a_newer_log_in_a_new_outputs_folder",
                        "mkdir outputs && printf 'step 9 loss 0.5\\n' > outputs/late.err && touch -d '+1 minute' "
                        "outputs/late.err",
                        true, u"step 9 loss 0.5\n"_s},
        KnownChangeCase{"a_newer_wandb_log",
                        "mkdir -p wandb/latest-run/files && printf 'step 8 loss 0.25\\n' > "
                        "wandb/latest-run/files/output.log && touch -d '+1 minute' wandb/latest-run/files/output.log",
                        true, u"step 8 loss 0.25\n"_s},
        KnownChangeCase{"standard_output_written_since",
                        "printf 'printed\\n' >> stdout.txt && touch -d '+1 minute' stdout.txt", true, u"printed\n"_s},
        KnownChangeCase{"the_log_replaced_by_another_file",
                        "printf 'step 5 loss 0.75\\n' > logs/next && touch -d '-1 minute' logs/next && mv logs/next "
                        "logs/train.log",
                        true, u"step 5 loss 0.75\n"_s},
        KnownChangeCase{"the_log_replaced_by_a_link", "mv logs/train.log logs/kept && ln -s kept logs/train.log", true,
                        QString()},
        KnownChangeCase{"the_log_removed", "rm logs/train.log", true, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// Names with quotes, blanks, a line feed and command substitutions in the training's folder and its log
// go to the script as data: they are found, read back and only read, and nothing they spell runs.
TEST_F(DiscoveryOnThisMachine, HostileNamesOfAKnownLogAreDataAndRunNothing)
{
    const QString folder
        = m_dir.filePath(u"run '$(touch pwned1)' `touch pwned2` \"q\";touch pwned3 &\nsecond line \\"_s);
    const qint64 pid = startTraining(folder);
    const QString log = folder + u"/logs/it's $(touch pwned4) '\\''x.log"_s;
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("step 4 loss 0.5\n");
    file.close();

    const PerUserLogTails first = TrainingLogDiscovery::parsePerUserLogTails(discover({pid}).second);
    ASSERT_TRUE(first.found.contains(pid));
    const KnownTrainingLog known = first.found.value(pid);
    EXPECT_EQ(known.workingFolder, folder);
    EXPECT_EQ(known.log, log);
    EXPECT_EQ(known.output, folder + u"/stdout.txt"_s);

    const auto [tools, output] = discover({pid}, {{pid, known}});
    EXPECT_FALSE(searched(tools)) << tools.join(u' ').toStdString();
    EXPECT_EQ(TrainingLogDiscovery::parsePerUserLogTails(output).user.value(pid), u"step 4 loss 0.5\n"_s);

    ASSERT_TRUE(QFile::remove(log));
    const auto [searchTools, afterRemoval] = discover({pid}, {{pid, known}});
    EXPECT_TRUE(searched(searchTools));
    EXPECT_FALSE(TrainingLogDiscovery::parsePerUserLogTails(afterRemoval).user.contains(pid));
    for (const QString& where : {m_dir.path(), folder, folder + u"/logs"_s, QDir::currentPath()}) {
        EXPECT_TRUE(QDir(where).entryList({u"pwned*"_s}).isEmpty()) << where.toStdString();
    }
}

// --- reading the blocks -------------------------------------------------------------------------------

struct BlocksCase {
    const char* name;
    QString output;
    PerUserLogTails tails;
};

class DiscoveryBlocks : public ::testing::TestWithParam<BlocksCase> { };

TEST_P(DiscoveryBlocks, AreCutAtTheirMarkers)
{
    EXPECT_EQ(TrainingLogDiscovery::parsePerUserLogTails(GetParam().output), GetParam().tails);
}

INSTANTIATE_TEST_SUITE_P(
    TrainingLogDiscovery,
    DiscoveryBlocks,
    ::testing::Values(
        BlocksCase{"one_pid_of_each_kind",
                   u"__USER__4242\nepoch 1 loss 0.5\n\n__ENDUSER__\n__RECORDER__4242\n\n__ENDRECORDER__\n"
                   u"__ADOPTED__4242\n/home/u/run.out\n\n__ENDADOPTED__\n"_s,
                   PerUserLogTails{{{4242, u"epoch 1 loss 0.5\n"_s}}, {}, {{4242, u"/home/u/run.out"_s}}}},
        BlocksCase{
            "blank_blocks_are_not_kept",
            u"__USER__1\n\n  \n\n__ENDUSER__\n__RECORDER__1\n\t\n__ENDRECORDER__\n__ADOPTED__1\n \n__ENDADOPTED__"_s,
            PerUserLogTails{}},
        BlocksCase{"lines_outside_blocks_ignored",
                   u"motd line\n__USER__7\na\n__ENDUSER__\nbetween\n__RECORDER__7\n{\"t\":1}\n__ENDRECORDER__\n"_s,
                   PerUserLogTails{{{7, u"a"_s}}, {{7, u"{\"t\":1}"_s}}, {}}},
        BlocksCase{"any_end_line_closes", u"__USER__7\nlog line\n__ENDRECORDER__\nstray\n__ENDUSER__\n"_s,
                   PerUserLogTails{{{7, u"log line"_s}}, {}, {}}},
        BlocksCase{"start_line_closes_the_open_block", u"__USER__7\nfirst\n__USER__8\nsecond\n"_s,
                   PerUserLogTails{{{7, u"first"_s}, {8, u"second\n"_s}}, {}, {}}},
        BlocksCase{"block_without_pid_stores_nothing", u"__USER__x\nlost\n__ENDUSER__\n__USER__\nlost too\n"_s,
                   PerUserLogTails{}},
        BlocksCase{"later_block_replaces", u"__USER__7\nold\n__ENDUSER__\n__USER__7\nnew\n__ENDUSER__\n"_s,
                   PerUserLogTails{{{7, u"new"_s}}, {}, {}}},
        BlocksCase{"text_kept_as_it_came", u"__USER__+9\n  indented\r\n\ttab\n\n__ENDUSER__"_s,
                   PerUserLogTails{{{9, u"  indented\r\n\ttab\n"_s}}, {}, {}}},
        BlocksCase{"empty_output", QString(), PerUserLogTails{}},
        // A log that holds marker lines: without the output's token (which its author cannot know)
        // they are the log's text, so they close no block and fill none of another pid.
        BlocksCase{
            "lines_without_the_outputs_token_are_text",
            u"__USER__7 t0k\nlog\n__ENDUSER__\n__USER__8\nforged\n__ENDUSER__ guess\n__RECORDER__8 guess\n"
            u"__ENDUSER__ t0k\n__USER__8 t0k\nreal\n__ENDUSER__ t0k\n"_s,
            PerUserLogTails{
                {{7, u"log\n__ENDUSER__\n__USER__8\nforged\n__ENDUSER__ guess\n__RECORDER__8 guess"_s}, {8, u"real"_s}},
                {},
                {}}},
        BlocksCase{"marker_lines_may_stand_between_blanks", u" __USER__7 t0k \r\nlog\n\t__ENDUSER__ t0k\n"_s,
                   PerUserLogTails{{{7, u"log"_s}}, {}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what a search found ------------------------------------------------------------------------------

// A record whose every field is a name a hostile account could choose.
KnownTrainingLog hostileRecord()
{
    KnownTrainingLog log;
    log.workingFolder = u"/home/u/it's $(touch x) `y` \"q\";&"_s;
    log.home = u"/home/u"_s;
    log.output = u"/home/u/line\nbreak.out"_s;
    log.outputIdentity = u"24:7"_s;
    log.errors = u"pipe:[88]"_s;
    log.errorsIdentity = u"13:88"_s;
    log.log = u"/home/u/__FIELD__\n__FIELD__ other\n__ENDFOUND__"_s;
    log.logIdentity = u"24:9"_s;
    log.recorderFolder = u"/var/lib/oriv-danth/training/u"_s;
    log.recorderLog = u"/var/lib/oriv-danth/training/u/42-a.log\n"_s;
    log.recorderLogIdentity = u"25:3"_s;
    log.adopted = QString();
    log.adoptedIdentity = QString();
    return log;
}

// The FOUND block the script prints for `fields`, with the output's token t0k.
QString foundBlock(qint64 pid, const QStringList& fields)
{
    QString block = u"__FOUND__%1 t0k\n"_s.arg(pid);
    for (const QString& field : fields)
        block += field + u"\n__FIELD__ t0k\n"_s;
    return block + u"__ENDFOUND__ t0k\n"_s;
}

QStringList fieldsOf(const KnownTrainingLog& log)
{
    return {log.workingFolder,       log.home,    log.output,         log.outputIdentity, log.errors,
            log.errorsIdentity,      log.log,     log.logIdentity,    log.recorderFolder, log.recorderLog,
            log.recorderLogIdentity, log.adopted, log.adoptedIdentity};
}

TEST(TrainingLogDiscovery, FoundBlocksGiveEveryNameAsTheScriptPrintedIt)
{
    const QString output = u"__USER__42 t0k\nstep 1\n\n__ENDUSER__ t0k\n"_s + foundBlock(42, fieldsOf(hostileRecord()))
        + foundBlock(43, {}) + foundBlock(44, fieldsOf(hostileRecord()).mid(1));
    const PerUserLogTails tails = TrainingLogDiscovery::parsePerUserLogTails(output);
    EXPECT_EQ(tails.user.value(42), u"step 1\n"_s);
    EXPECT_EQ(tails.found.value(42), hostileRecord());
    // No process under the pid, or a block cut short: an empty record.
    EXPECT_EQ(tails.found.value(43), KnownTrainingLog{});
    EXPECT_EQ(tails.found.value(44), KnownTrainingLog{});
    EXPECT_EQ(tails.found.size(), 3);

    // A name the server did not send as UTF-8 could not go back as it was.
    QStringList broken = fieldsOf(hostileRecord());
    broken[6] = u"/home/u/caf"_s + QChar(QChar::ReplacementCharacter) + u".log"_s;
    EXPECT_EQ(TrainingLogDiscovery::parsePerUserLogTails(foundBlock(42, broken)).found.value(42), KnownTrainingLog{});
}

TEST(TrainingLogDiscovery, KnownLogsGoToTheScriptAsNulEndedFields)
{
    KnownTrainingLog log = hostileRecord();
    log.runID = QUuid::createUuid();
    const QStringList fields
        = TrainingLogDiscovery::knownLogsInput({{42, log}, {7, KnownTrainingLog{}}}).split(QChar(0));
    ASSERT_EQ(fields.size(), 2 * 14 + 1);
    EXPECT_EQ(fields[0], u"7");
    EXPECT_EQ(fields.mid(1, 13), QStringList(13, QString()));
    EXPECT_EQ(fields[14], u"42");
    EXPECT_EQ(fields.mid(15, 13), fieldsOf(log));
    EXPECT_EQ(fields.last(), QString());
    EXPECT_TRUE(TrainingLogDiscovery::perUserLogDiscoveryCommand({7, 42}, 2).contains(u"\nKN=2\n"_s));
}

TEST(KnownTrainingLogs, KeepsEachAnchorOfTheSameRunUntilThePassNoLongerHasIt)
{
    KnownTrainingLogs memory;
    ServerConfig server;
    server.id = QUuid::createUuid();
    server.user = u"lab"_s;
    ServerConfig asRoot = server;
    asRoot.sudoEnabled = true;
    const QUuid run42 = QUuid::createUuid();
    const QUuid run43 = QUuid::createUuid();
    KnownTrainingLog found = hostileRecord();

    memory.record(server, {{42, run42}, {43, run43}}, {{42, found}, {43, found}, {99, found}});
    found.runID = run42;
    EXPECT_EQ(memory.known(server, {{42, run42}, {99, run42}}), (QMap<qint64, KnownTrainingLog>{{42, found}}));
    EXPECT_TRUE(memory.known(server, {{42, QUuid::createUuid()}}).isEmpty()) << "another process under the pid";
    EXPECT_TRUE(memory.known(asRoot, {{42, run42}}).isEmpty()) << "another account sees other files";

    // 43 is gone from the pass; 42 was searched again and had no process.
    memory.record(server, {{42, run42}}, {{42, KnownTrainingLog{}}});
    EXPECT_TRUE(memory.known(server, {{42, run42}, {43, run43}}).isEmpty());

    memory.record(server, {{42, run42}}, {{42, found}});
    memory.forget(server);
    EXPECT_TRUE(memory.known(server, {{42, run42}}).isEmpty());
}

// --- updating one run -----------------------------------------------------------------------------

struct LogStatusCase {
    const char* name;
    QString log;
    RunHealth before;
    RunStatus status;
    RunHealth health;
};

class DiscoveryRunStatus : public ::testing::TestWithParam<LogStatusCase> { };

TEST_P(DiscoveryRunStatus, FollowsTheLogsFailureAndNaNPatterns)
{
    const TrainingRun updated = TrainingLogDiscovery::updatedRun(userRun(u"ada · x"_s, u"42"_s, GetParam().before), 42,
                                                                 tailsWith(42, GetParam().log), t0);
    EXPECT_EQ(updated.status, GetParam().status);
    EXPECT_EQ(updated.health, GetParam().health);
    EXPECT_EQ(updated.logTail, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(TrainingLogDiscovery,
                         DiscoveryRunStatus,
                         ::testing::Values(LogStatusCase{"nan", u"step 5 loss nan\n"_s, RunHealth::healthy,
                                                         RunStatus::stalled, RunHealth::degraded},
                                           LogStatusCase{"oom", u"RuntimeError: CUDA out of memory\n"_s,
                                                         RunHealth::memoryRisk, RunStatus::failed, RunHealth::failed},
                                           LogStatusCase{"traceback_and_nan",
                                                         u"loss nan\nTraceback (most recent call last):\n"_s,
                                                         RunHealth::healthy, RunStatus::failed, RunHealth::failed},
                                           LogStatusCase{"nccl", u"NCCL error: unhandled system error\n"_s,
                                                         RunHealth::healthy, RunStatus::failed, RunHealth::failed},
                                           LogStatusCase{"ordinary", u"step 5 loss 0.25\n"_s, RunHealth::memoryRisk,
                                                         RunStatus::running, RunHealth::memoryRisk},
                                           LogStatusCase{"ordinary_keeps_stall", u"step 5 loss 0.25\n"_s,
                                                         RunHealth::stalled, RunStatus::running, RunHealth::stalled}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrainingLogDiscovery, LogAndRecorderFillTheRun)
{
    const TrainingRun run = userRun(u"ada · x"_s, u"42"_s);
    const QString log = u"dataset: imagenet\nmodel: resnet50\nlr: 0.1\nbatch_size: 256\n"
                        u"val_loss: 0.7 step 10\nstep 11 loss: 0.5 12.5 it/s\n"_s;
    const TrainingRun updated = TrainingLogDiscovery::updatedRun(
        run, 42, tailsWith(42, log, recorderLines, u"  /home/ada/job/out.log \n"_s), t0);

    TrainingRun expected = run;
    expected.currentLoss = 0.5;
    expected.throughput = 12.5;
    expected.flopsTFLOPs = 0; // the latest snapshot has no DCGM sample
    expected.gpuUtilization = 88.0;
    expected.powerDrawW = 390.0;
    expected.logTail = log;
    // The log's one training-loss line at its own step (the validation line is no point of it), with the run's
    // current figures.
    expected.metrics = {TrainingMetric{11, t0, 0.5, 12.5, 0, 88.0}};
    expected.hyperparameters = {{u"lr"_s, u"3e-4"_s}, {u"batch_size"_s, u"256"_s}};
    expected.datasetName = u"imagenet"_s;
    expected.modelName = u"resnet50"_s;
    expected.recorderLogPath = u"/var/lib/oriv-danth/training/<owner>/<pid>-*.log"_s;
    expected.adoptedFromPath = u"/home/ada/job/out.log"_s;
    expected.lastStackSample = StackFrame{u"MainThread"_s, {u"forward (model.py:10)"_s, u"train (train.py:5)"_s}};
    expected.lastRecorderPointAt = QDateTime::fromSecsSinceEpoch(1'760'012'300, Qt::UTC);
    expected.recorderPoints = RecorderLineParser::parse(recorderLines);
    ASSERT_EQ(expected.recorderPoints.size(), 5);
    ASSERT_EQ(updated.valMetrics.size(), 1);
    expected.valMetrics = updated.valMetrics;
    EXPECT_EQ(updated.valMetrics[0].step, 10);
    EXPECT_EQ(updated, expected);
}

TEST(TrainingLogDiscovery, LatestSnapshotWithDCGMFillsTheFiguresAndTheFiveDCGMFields)
{
    const QString recorder = recorderLines.section(u'\n', 0, 3); // up to the stack point
    const TrainingRun updated
        = TrainingLogDiscovery::updatedRun(userRun(u"ada · x"_s, u"42"_s), 42, tailsWith(42, QString(), recorder), t0);
    EXPECT_EQ(updated.flopsTFLOPs, 210.5);
    EXPECT_EQ(updated.gpuUtilization, 91.5);
    EXPECT_EQ(updated.powerDrawW, 402.25);
    EXPECT_EQ(updated.dcgmTFLOPsAchieved, 210.5);
    EXPECT_EQ(updated.dcgmTFLOPsPeak, 989.0);
    EXPECT_EQ(updated.dcgmTensorActive, 0.5);
    EXPECT_EQ(updated.dcgmFP32Active, 0.25);
    EXPECT_EQ(updated.dcgmDRAMActive, 0.75);
    EXPECT_EQ(updated.metrics, (QList<TrainingMetric>{TrainingMetric{12345, t0, 0, 0, 210.5, 91.5}}));
}

TEST(TrainingLogDiscovery, RecorderTextAloneKeepsStatusHealthLogAndLoss)
{
    const TrainingRun run = userRun(u"ada · x"_s, u"42"_s, RunHealth::memoryRisk);
    const TrainingRun updated = TrainingLogDiscovery::updatedRun(run, 42, tailsWith(42, QString(), recorderLines), t0);
    EXPECT_EQ(updated.status, RunStatus::running);
    EXPECT_EQ(updated.health, RunHealth::memoryRisk);
    EXPECT_EQ(updated.logTail, QString());
    EXPECT_EQ(updated.currentLoss, std::nullopt);
    EXPECT_EQ(updated.gpuUtilization, 88.0);
    EXPECT_EQ(updated.powerDrawW, 390.0);
    EXPECT_EQ(updated.recorderLogPath, u"/var/lib/oriv-danth/training/<owner>/<pid>-*.log"_s);
    EXPECT_EQ(updated.hyperparameters, (QMap<QString, QString>{{u"lr"_s, u"3e-4"_s}}));
}

TEST(TrainingLogDiscovery, RecorderWithoutSnapshotKeepsTheFiguresAndHasNoDCGM)
{
    TrainingRun run = userRun(u"ada · x"_s, u"42"_s);
    run.flopsTFLOPs = 3.5;
    run.dcgmTFLOPsPeak = 1; // anything the run had is replaced
    const QString recorder = u"{\"t\": 5, \"phase\": \"stack\", \"py_spy\": [{\"thread\": \"a\", \"frames\": []}]}\n"
                             u"{\"t\": 6, \"phase\": \"start\"}\n"_s;
    const TrainingRun updated = TrainingLogDiscovery::updatedRun(run, 42, tailsWith(42, QString(), recorder), t0);
    EXPECT_EQ(updated.gpuUtilization, 55);
    EXPECT_EQ(updated.powerDrawW, 300);
    EXPECT_EQ(updated.flopsTFLOPs, 3.5);
    EXPECT_EQ(updated.dcgmTFLOPsPeak, std::nullopt);
    EXPECT_EQ(updated.dcgmTFLOPsAchieved, std::nullopt);
    EXPECT_EQ(updated.lastRecorderPointAt, std::nullopt);
    EXPECT_EQ(updated.lastStackSample, (StackFrame{u"a"_s, {}}));
    EXPECT_EQ(updated.recorderPoints.size(), 2);
}

TEST(TrainingLogDiscovery, UnreadableRecorderLinesStillSetTheRecorderPath)
{
    const TrainingRun updated = TrainingLogDiscovery::updatedRun(userRun(u"ada · x"_s, u"42"_s), 42,
                                                                 tailsWith(42, QString(), u"garbage"_s), t0);
    EXPECT_EQ(updated.recorderLogPath, u"/var/lib/oriv-danth/training/<owner>/<pid>-*.log"_s);
    EXPECT_TRUE(updated.recorderPoints.isEmpty());
    EXPECT_EQ(updated.gpuUtilization, 55);
}

TEST(TrainingLogDiscovery, CommandLineHyperparametersWinOverTheLogs)
{
    const TrainingRun updated = TrainingLogDiscovery::updatedRun(userRun(u"ada · x"_s, u"42"_s), 42,
                                                                 tailsWith(42, u"lr: 0.1\nseed: 7\nloss: 1.5\n"_s), t0);
    EXPECT_EQ(updated.hyperparameters, (QMap<QString, QString>{{u"lr"_s, u"3e-4"_s}, {u"seed"_s, u"7"_s}}));
}

TEST(TrainingLogDiscovery, RunWithoutTextForItsPidIsLeftAsItCame)
{
    const TrainingRun run = userRun(u"ada · x"_s, u"42"_s);
    PerUserLogTails tails = tailsWith(43, u"loss 1\n"_s);
    tails.user.insert(42, u" \n\n"_s);
    tails.adopted.insert(42, u"/x"_s);
    EXPECT_EQ(TrainingLogDiscovery::updatedRun(run, 42, tails, t0), run);
}

// --- the list of runs -----------------------------------------------------------------------------

TEST(TrainingLogDiscovery, DataForAnyPidRemovesTheAnchorFromEveryRunAndKeepsTheOrder)
{
    const QList<TrainingRun> runs{userRun(u"a"_s, u"42"_s), userRun(u"b"_s, std::nullopt), userRun(u"c"_s, u"43"_s),
                                  userRun(u"d"_s, u"1"_s)};
    const QList<TrainingRun> updated = TrainingLogDiscovery::applyLogTails(runs, tailsWith(43, u"loss 0.5\n"_s), t0);

    ASSERT_EQ(updated.size(), 4);
    for (qsizetype i = 0; i < updated.size(); ++i) {
        EXPECT_EQ(updated[i].id, runs[i].id);
        EXPECT_FALSE(updated[i].hyperparameters.contains(u"__anchor_pid__"_s)) << i;
    }
    EXPECT_EQ(updated[2].currentLoss, 0.5);
    TrainingRun untouched = runs[0];
    untouched.hyperparameters.remove(u"__anchor_pid__"_s);
    EXPECT_EQ(updated[0], untouched);
}

TEST(TrainingLogDiscovery, AdoptedPathsAloneChangeNothing)
{
    const QList<TrainingRun> runs{userRun(u"a"_s, u"42"_s)};
    PerUserLogTails tails;
    tails.adopted.insert(42, u"/home/u/run.out"_s);
    EXPECT_EQ(TrainingLogDiscovery::applyLogTails(runs, tails, t0), runs);
}

// --- the whole step over a scripted runner ----------------------------------------------------------

class Discovery : public ::testing::Test {
protected:
    QList<TrainingRun> enrich(const ServerConfig& server, const QList<TrainingRun>& runs) const
    {
        CollectionContext context{m_runner, {}, KeychainPasswordStore(std::make_shared<InMemorySecretStore>())};
        context.knownTrainingLogs = &m_known;
        return waitForResult(enrichPerUserRunsWithLogs(context, server, runs, t0));
    }

    std::shared_ptr<FakeRunner> m_runner = std::make_shared<FakeRunner>();
    mutable KnownTrainingLogs m_known;
};

TEST_F(Discovery, RunsWithoutUsablePidsSendNoCommand)
{
    EXPECT_TRUE(enrich(ServerConfig{}, {}).isEmpty());
    const QList<TrainingRun> runs{userRun(u"a"_s, u"1"_s), userRun(u"b"_s, u"abc"_s), userRun(u"c"_s, u""_s)};
    EXPECT_EQ(enrich(ServerConfig{}, runs), runs);
    EXPECT_TRUE(m_runner->calls().isEmpty());
}

TEST_F(Discovery, OneCommandForAllPidsWithTheDiscoveryTimeOut)
{
    ServerConfig server;
    server.connectTimeoutSeconds = 2;
    const QList<TrainingRun> runs{userRun(u"a"_s, u"4242"_s), userRun(u"b"_s, std::nullopt),
                                  userRun(u"c"_s, u"5151"_s)};
    enrich(server, runs);
    server.connectTimeoutSeconds = 10;
    enrich(server, runs);

    const QList<FakeRunner::Call> calls = m_runner->calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].command,
              telemetryCommandLine(TrainingLogDiscovery::perUserLogDiscoveryCommand({4242, 5151}), false, false, 8));
    EXPECT_EQ(calls[0].timeoutSeconds, 8.0);
    EXPECT_EQ(calls[1].timeoutSeconds, 14.0);
}

TEST_F(Discovery, SudoServerRunsTheDiscoveryThroughSudoWithItsPassword)
{
    ServerConfig server;
    server.sudoEnabled = true;
    server.sudoPassword = u"s3cret"_s;
    enrich(server, {userRun(u"a"_s, u"4242"_s)});
    const QList<FakeRunner::Call> calls = m_runner->calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].command,
              telemetryCommandLine(TrainingLogDiscovery::perUserLogDiscoveryCommand({4242}), true, true,
                                   calls[0].timeoutSeconds));
    EXPECT_EQ(calls[0].remoteInput, u"s3cret\n"_s);
}

TEST_F(Discovery, FailedOrEmptyDiscoveryReturnsTheRunsWithTheirAnchors)
{
    const QList<TrainingRun> runs{userRun(u"a"_s, u"4242"_s)};
    m_runner = FakeRunner::answeringInTurn(
        {std::unexpected(RunnerError::ssh(SSHError::timeout())),
         u"__USER__4242\n\n__ENDUSER__\n__RECORDER__4242\n\n__ENDRECORDER__\n__ADOPTED__4242\n/x\n__ENDADOPTED__\n"_s});
    EXPECT_EQ(enrich(ServerConfig{}, runs), runs);
    EXPECT_EQ(enrich(ServerConfig{}, runs), runs);
}

TEST_F(Discovery, OutputUpdatesTheRunsOfItsPids)
{
    const QList<TrainingRun> runs{userRun(u"a"_s, u"4242"_s), userRun(u"b"_s, u"5151"_s)};
    m_runner = FakeRunner::answeringInTurn({u"__USER__4242\nstep 3 loss 0.125\n\n__ENDUSER__\n__RECORDER__4242\n\n"
                                            u"__ENDRECORDER__\n__ADOPTED__4242\n\n__ENDADOPTED__\n__USER__5151\n\n"
                                            u"__ENDUSER__\n__RECORDER__5151\n\n__ENDRECORDER__\n__ADOPTED__5151\n\n"
                                            u"__ENDADOPTED__\n"_s});
    const QList<TrainingRun> updated = enrich(ServerConfig{}, runs);
    ASSERT_EQ(updated.size(), 2);
    EXPECT_EQ(updated[0].currentLoss, 0.125);
    EXPECT_EQ(updated[0].logTail, u"step 3 loss 0.125\n"_s);
    TrainingRun second = runs[1];
    second.hyperparameters.remove(u"__anchor_pid__"_s);
    EXPECT_EQ(updated[1], second);
}

// What a search found goes to the next pass's script on its standard input, for the anchors of the same
// runs; a discovery that fails leaves the next one to search afresh.
TEST_F(Discovery, WhatASearchFoundGoesToTheNextPassUntilADiscoveryFails)
{
    const QList<TrainingRun> runs{userRun(u"a"_s, u"4242"_s), userRun(u"b"_s, u"5151"_s)};
    KnownTrainingLog found = hostileRecord();
    m_runner = FakeRunner::answeringInTurn({u"__USER__4242 t0k\nstep 3 loss 0.125\n\n__ENDUSER__ t0k\n"_s
                                                + foundBlock(4242, fieldsOf(found)) + foundBlock(5151, {}),
                                            u"__USER__4242 t0k\nstep 4 loss 0.0625\n\n__ENDUSER__ t0k\n"_s,
                                            std::unexpected(RunnerError::ssh(SSHError::timeout())), QString()});
    EXPECT_EQ(enrich(ServerConfig{}, runs)[0].currentLoss, 0.125);
    EXPECT_EQ(enrich(ServerConfig{}, runs)[0].currentLoss, 0.0625) << "a read of the known log updates the run";
    enrich(ServerConfig{}, runs);
    QList<TrainingRun> another = runs;
    another[0].id = QUuid::createUuid();
    enrich(ServerConfig{}, another);

    const QList<FakeRunner::Call> calls = m_runner->calls();
    ASSERT_EQ(calls.size(), 4);
    found.runID = runs[0].id;
    const QString known = TrainingLogDiscovery::knownLogsInput({{4242, found}});
    for (int i : {1, 2}) {
        EXPECT_EQ(
            calls[i].command,
            telemetryCommandLine(TrainingLogDiscovery::perUserLogDiscoveryCommand({4242, 5151}, 1), false, false, 8));
        EXPECT_EQ(calls[i].remoteInput, known);
    }
    EXPECT_FALSE(calls[0].remoteInput);
    EXPECT_EQ(calls[3].command, calls[0].command) << "nothing known after a failed discovery";
    EXPECT_FALSE(calls[3].remoteInput);
}

} // namespace
