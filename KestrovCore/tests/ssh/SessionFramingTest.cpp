// The framing of commands over a long-lived session: the client's reading of the loop's answers from
// a stream that arrives in pieces, and the loop itself, run here by bash as sshd runs it for a bash
// account, answering requests one after another.
#include "ssh/SessionFraming.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::SessionFraming;

namespace {

using ReaderState = ReplyReader::State;

constexpr qint64 smallLimit = 8;

struct ReplyCase {
    const char* name;
    QByteArray stream;
    ReaderState state;
    bool taken = true;
    Reply reply = {};
};

// Each stream is fed one byte at a time and then whole, so that no split point changes the answer.
TEST(SessionReplyReader, ReadsTheAnswerToItsOwnRequestWhereverTheStreamIsSplit)
{
    const QList<ReplyCase> cases{
        {"normal", "n1\nn1 0 3 2\nouter", ReaderState::done, true, {0, "out", "er"}},
        {"empty", "n1\nn1 0 0 0\n", ReaderState::done, true, {0, "", ""}},
        {"binary",
         QByteArray("n1\nn1 0 3 0\n\0\n\xff", 15),
         ReaderState::done,
         true,
         {0, QByteArray("\0\n\xff", 3), ""}},
        {"non-zero status", "n1\nn1 3 0 4\nfail", ReaderState::done, true, {3, "", "fail"}},
        {"padded sizes", "n1\nn1  0    1   0\nx", ReaderState::done, true, {0, "x", ""}},
        {"output one byte over the limit", "n1\nn1 0 9 0\n123456789", ReaderState::done, true, {0, "123456789", ""}},
        {"output further over the limit", "n1\nn1 0 10 0\n1234567890", ReaderState::garbled},
        {"truncated body", "n1\nn1 0 5 0\nabc", ReaderState::pending},
        {"truncated header", "n1\nn1 0 5", ReaderState::pending},
        {"nothing yet", "", ReaderState::pending, false},
        {"not yet taken up", "n1", ReaderState::pending, false},
        {"bytes after the answer", "n1\nn1 0 1 0\nab", ReaderState::garbled},
        {"wrong nonce", "n1\nn2 0 0 0\n", ReaderState::garbled},
        {"wrong nonce taking it up", "n2\nn2 0 0 0\n", ReaderState::garbled, false},
        {"answer without taking it up", "n1 0 0 0\n", ReaderState::garbled, false},
        {"missing field", "n1\nn1 0 0\n", ReaderState::garbled},
        {"negative size", "n1\nn1 0 -1 0\n", ReaderState::garbled},
        {"text for a status", "n1\nn1 ok 0 0\n", ReaderState::garbled},
        {"no header line", "n1\n" + QByteArray(300, 'x'), ReaderState::garbled},
    };
    for (const ReplyCase& c : cases) {
        ReplyReader whole("n1", smallLimit);
        EXPECT_EQ(whole.feed(c.stream), c.state) << c.name;
        EXPECT_EQ(whole.isTaken(), c.taken) << c.name;
        ReplyReader pieces("n1", smallLimit);
        for (const char byte : c.stream)
            pieces.feed(QByteArray(1, byte));
        EXPECT_EQ(pieces.state(), c.state) << c.name;
        if (c.state == ReaderState::done) {
            EXPECT_EQ(whole.reply(), c.reply) << c.name;
            EXPECT_EQ(pieces.reply(), c.reply) << c.name;
        }
    }
}

TEST(SessionReadyLine, IsFoundAtTheStartOrAfterWhatTheShellPrintedFirst)
{
    EXPECT_EQ(readyEnd("kestrov-session r1\n", "r1"), 19);
    EXPECT_EQ(readyEnd("Welcome\nkestrov-session r1\n", "r1"), 27);
    EXPECT_EQ(readyEnd("kestrov-session r1", "r1"), std::nullopt);
    EXPECT_EQ(readyEnd("kestrov-session r2\n", "r1"), std::nullopt);
    EXPECT_EQ(readyEnd("echo kestrov-session r1\n", "r1"), std::nullopt);
}

// The loop as sshd runs it: "$SHELL -c <command line>", its input the stream of requests.
class SessionLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
        m_shell.setProcessEnvironment(environment);
        const RemoteTimeLimit::RemoteCommand loop = loopCommand("r1", smallLimit);
        m_shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), loop.commandLine});
        m_shell.write(loop.input);
        QByteArray written;
        while (!readyEnd(written, "r1")) {
            ASSERT_TRUE(m_shell.waitForReadyRead(5000)) << m_shell.readAllStandardError().toStdString();
            written += m_shell.readAllStandardOutput();
        }
    }

    void TearDown() override
    {
        m_shell.closeWriteChannel();
        EXPECT_TRUE(m_shell.waitForFinished(5000));
        EXPECT_EQ(m_shell.exitCode(), 0);
    }

    Reply run(const QString& command, const std::optional<QString>& input = std::nullopt)
    {
        const QByteArray nonce = "c" + QByteArray::number(++m_requests);
        m_shell.write(request(nonce, command, 10, input));
        ReplyReader reader(nonce, smallLimit);
        while (reader.state() == ReaderState::pending && m_shell.waitForReadyRead(5000))
            reader.feed(m_shell.readAllStandardOutput());
        EXPECT_EQ(reader.state(), ReaderState::done) << command.toStdString();
        return reader.reply();
    }

    QProcess m_shell;
    int m_requests = 0;
};

TEST_F(SessionLoop, AnswersCommandAfterCommandWithTheirOutputErrorsAndStatus)
{
    EXPECT_EQ(run(QStringLiteral("printf 'a\\n'; printf e >&2")), (Reply{0, "a\n", "e"}));
    EXPECT_EQ(run(QStringLiteral("printf 'x\\0\\377'; exit 3")), (Reply{3, QByteArray("x\0\xff", 3), ""}));
    EXPECT_EQ(run(QString()), (Reply{0, "", ""}));
    EXPECT_EQ(run(QStringLiteral("printf 'two\\n\\n'")), (Reply{0, "two\n\n", ""}));
}

TEST_F(SessionLoop, InputReachesOnlyItsOwnCommandWhetherItReadsItOrNot)
{
    EXPECT_EQ(run(QStringLiteral("true"), QStringLiteral("unread")), (Reply{0, "", ""}));
    EXPECT_EQ(run(QStringLiteral("cat")), (Reply{0, "", ""}));
    EXPECT_EQ(run(QStringLiteral("head -c 2"), QStringLiteral("héllo")), (Reply{0, "h\xc3", ""}));
    EXPECT_EQ(run(QStringLiteral("cat")), (Reply{0, "", ""}));
}

TEST_F(SessionLoop, OutputIsCutOneBytePastTheLimitAndTheNextCommandRunsAsUsual)
{
    const Reply flood = run(QStringLiteral("yes >&2"));
    EXPECT_EQ(flood.errors.size(), smallLimit + 1);
    EXPECT_EQ(run(QStringLiteral("printf 12345678")), (Reply{0, "12345678", ""}));
}

} // namespace
