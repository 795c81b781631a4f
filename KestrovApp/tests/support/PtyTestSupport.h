#pragma once

#include "concurrent/Chain.h"
#include "terminal/PtyProcess.h"
#include "terminal/TerminalEnvironment.h"
#include "terminal/TerminalScreen.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

namespace kestrov::test {

inline int openDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// True while this process has a child, running or not yet reaped. Nothing is reaped here.
inline bool hasChildren()
{
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 || errno != ECHILD;
}

// Each test must leave no descriptor open and no child behind, once the event loop has let the
// watches of destroyed terminals finish.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chain thread lives for the whole process: running before the count, its event loop's
        // descriptor is not the test's.
        QMetaObject::invokeMethod(
            ChainDetail::chainContext(), [] {}, Qt::BlockingQueuedConnection);
        m_descriptors = openDescriptorCount();
    }

    void TearDown() override
    {
        [[maybe_unused]] const bool settled
            = QTest::qWaitFor([&] { return !hasChildren() && openDescriptorCount() == m_descriptors; }, 5000);
        EXPECT_FALSE(hasChildren()) << "a child was left running or unreaped";
        EXPECT_EQ(openDescriptorCount(), m_descriptors) << "a descriptor was left open";
    }

private:
    int m_descriptors = 0;
};

// A child on a pty feeding a screen, as the terminal view wires them.
struct PtySession {
    PtyProcess pty;
    TerminalScreen screen;
    QByteArray output;
    std::optional<std::optional<int>> ended;

    explicit PtySession(int columns = 80, int rows = 24)
        : screen(columns, rows)
    {
        pty.resize(columns, rows);
        QObject::connect(&pty, &PtyProcess::outputReceived, &screen, [this](const QByteArray& bytes) {
            output += bytes;
            screen.feed(bytes);
        });
        QObject::connect(&screen, &TerminalScreen::keysReady, &pty,
                         [this](const QByteArray& bytes) { pty.write(bytes); });
        QObject::connect(&screen, &TerminalScreen::answerReady, &pty,
                         [this](const QByteArray& bytes) { pty.writeAnswer(bytes); });
        QObject::connect(&pty, &PtyProcess::finished, &screen, [this](std::optional<int> code) { ended = code; });
    }

    bool startShell(const QString& script)
    {
        return pty
            .start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script},
                   TerminalEnvironment::defaultEnvironment(QStringLiteral("xterm-256color"), true))
            .has_value();
    }

    bool waitForOutput(const QByteArray& text, int milliseconds = 10000)
    {
        return QTest::qWaitFor([&] { return output.contains(text); }, milliseconds);
    }

    bool waitForEnd(int milliseconds = 10000)
    {
        return QTest::qWaitFor([&] { return ended.has_value(); }, milliseconds);
    }

    // The screen's rows from the top, trailing blank rows left out.
    QStringList screenLines() const
    {
        QStringList lines;
        for (int row = 0; row < screen.rows(); ++row)
            lines << screen.lineText(row);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

} // namespace kestrov::test
