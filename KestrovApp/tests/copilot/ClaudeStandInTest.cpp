// The lab's stand-in claude keeps the tool's contract: each of its modes, run as the copilot runs the
// tool (JSON output), reads as the outcome the real tool's answer of that kind would.
#include "TestPaths.h"
#include "copilot/ODChatReplyParsing.h"

#include "support/ODChatOutcomePrinting.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

const QString standIn = QStringLiteral(KESTROV_SOURCE_DIR "/testlab/standins/claude");

struct ModeCase {
    const char* name;
    QStringList environment;
    ODChatOutcome expected;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

ODChatOutcome runStandIn(const QStringList& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(standIn,
                  {QStringLiteral("-p"), QStringLiteral("why is GPU 0 idle?"), QStringLiteral("--output-format"),
                   QStringLiteral("json"), QStringLiteral("--model"), QStringLiteral("haiku")});
    if (!process.waitForFinished(30000))
        return ODChatOutcome::timedOut(30);
    return ODChatCLI::parse(QString::fromUtf8(process.readAllStandardOutput()),
                            QString::fromUtf8(process.readAllStandardError()), process.exitCode());
}

class ClaudeStandIn : public ::testing::TestWithParam<ModeCase> { };

TEST_P(ClaudeStandIn, AnswersAsTheToolDoes)
{
    EXPECT_EQ(runStandIn(GetParam().environment), GetParam().expected);
}

const QString defaultAnswer = QStringLiteral("The lab's stand-in claude read a prompt of 18 characters.");

INSTANTIATE_TEST_SUITE_P(
    Modes,
    ClaudeStandIn,
    ::testing::Values(
        ModeCase{"answerWithCosts", {}, ODChatOutcome::ok({defaultAnswer, 0.0123, 980})},
        ModeCase{
            "chosenAnswerAfterANotice",
            {QStringLiteral("KESTROV_CLAUDE_MODE=notice"), QStringLiteral("KESTROV_CLAUDE_ANSWER=GPU 0 waits on I/O.")},
            ODChatOutcome::ok({QStringLiteral("GPU 0 waits on I/O."), 0.0123, 980})},
        ModeCase{"reportedError",
                 {QStringLiteral("KESTROV_CLAUDE_MODE=is-error")},
                 ODChatOutcome::failed(0, QStringLiteral("Credit balance is too low"))},
        ModeCase{"exitWithStderr",
                 {QStringLiteral("KESTROV_CLAUDE_MODE=fail")},
                 ODChatOutcome::failed(1, QStringLiteral("API Error: 429 Too Many Requests"))},
        ModeCase{"exitWithStdout",
                 {QStringLiteral("KESTROV_CLAUDE_MODE=fail"), QStringLiteral("KESTROV_CLAUDE_STREAM=stdout"),
                  QStringLiteral("KESTROV_CLAUDE_EXIT=7"), QStringLiteral("KESTROV_CLAUDE_MESSAGE=Please run /login")},
                 ODChatOutcome::failed(7, QStringLiteral("Please run /login"))},
        ModeCase{"silentExit",
                 {QStringLiteral("KESTROV_CLAUDE_MODE=fail"), QStringLiteral("KESTROV_CLAUDE_MESSAGE=")},
                 ODChatOutcome::failed(1, QStringLiteral("no output"))},
        ModeCase{"notJson",
                 {QStringLiteral("KESTROV_CLAUDE_MODE=malformed")},
                 ODChatOutcome::malformed(QStringLiteral("this is not JSON at all"))},
        ModeCase{"resultNotText",
                 {QStringLiteral("KESTROV_CLAUDE_MODE=result-number")},
                 ODChatOutcome::malformed(QStringLiteral("the CLI's `result` field was Double, not a string:\n"
                                                         R"({"type": "result", "is_error": false, "result": 42})"))},
        ModeCase{"blankResult", {QStringLiteral("KESTROV_CLAUDE_MODE=empty")}, ODChatOutcome::empty()},
        ModeCase{"hugeAnswerIsCut",
                 {QStringLiteral("KESTROV_CLAUDE_MODE=huge"), QStringLiteral("KESTROV_CLAUDE_BYTES=30000")},
                 ODChatOutcome::ok({QString(24000, u'a') + QStringLiteral("\n\n[reply truncated at 24000 characters]"),
                                    0.0123, 980})},
        ModeCase{"slowAnswer",
                 {QStringLiteral("KESTROV_CLAUDE_MODE=slow"), QStringLiteral("KESTROV_CLAUDE_SECONDS=0.2")},
                 ODChatOutcome::ok({defaultAnswer, 0.0123, 980})}));

} // namespace
