#pragma once

#include "support/LabShell.h"
#include "support/LoopbackPort.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <gtest/gtest.h>

namespace kestrov::test {

// A stand-in telemetry agent of the test's own (testlab/agent/kestrov-agent), run on the lab's server
// as the lab's account (or as root) in the test's folder, so that its answers and its request log belong to this
// test alone. Stopped in TearDown; it also stops by itself once the folder is gone.
class LabAgentTest : public LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(program, "KESTROV_LAB_AGENT");
        m_program = program;
    }

    void TearDown() override
    {
        if (m_agentStarted) {
            waitForResult(m_runner->runAsync(m_agentCommandPrefix + ShellQuote::quoted(m_program)
                                                 + QStringLiteral(" stop --dir ") + ShellQuote::quoted(agentDir()),
                                             m_agentAccount, 60));
        }
        LabShellTest::TearDown();
    }

    // The agent's state folder: controls, request log.
    QString agentDir() const { return folder() + QStringLiteral("/agent"); }

    // Starts the agent on a Unix socket named `socketName` in the test's folder and on a free loopback
    // port. False (with a test failure) when it does not come up.
    bool startAgent(const QString& socketName = QStringLiteral("agent.sock"))
    {
        m_agentAccount = m_server;
        return startAgentWith(socketName, QString());
    }

    // Starts the agent as startAgent() does, but as root, as a server's administrator installs it:
    // through `sudoAccount`, a lab account with sudo without a password. Its socket is open to every
    // account; its folder stays the lab account's, so the test still sets its controls.
    bool startAgentAsRoot(const QString& sudoAccount, const QString& socketName = QStringLiteral("agent.sock"))
    {
        const CommandOutput made
            = shell(QStringLiteral("mkdir -p ") + ShellQuote::quoted(agentDir() + QStringLiteral("/control")));
        EXPECT_TRUE(made) << description(made.error()).toStdString();
        m_agentAccount = otherAccount(sudoAccount);
        return startAgentWith(socketName, QStringLiteral("--socket-mode 666"), QStringLiteral("sudo -n "));
    }

private:
    bool startAgentWith(const QString& socketName, const QString& options, const QString& commandPrefix = QString())
    {
        m_agentSocket = folder() + u'/' + socketName;
        m_agentCommandPrefix = commandPrefix;
        const CommandOutput started = waitForResult(
            m_runner->runAsync(commandPrefix + ShellQuote::quoted(m_program) + QStringLiteral(" start --dir ")
                                   + ShellQuote::quoted(agentDir()) + QStringLiteral(" --socket ")
                                   + ShellQuote::quoted(m_agentSocket) + u' ' + options,
                               m_agentAccount, 60));
        if (!started) {
            ADD_FAILURE() << "the stand-in agent did not start: " << description(started.error()).toStdString();
            return false;
        }
        m_agentPort = started->trimmed().toLongLong();
        m_agentStarted = true;
        EXPECT_GT(m_agentPort, 0) << started->toStdString();
        return m_agentPort > 0;
    }

protected:
    // Sets one control of an endpoint ("healthz", "export", "notify"): "status", "fixture", "body" or
    // "delay".
    void setAgentControl(const QString& endpoint, const QString& control, const QString& value) const
    {
        const QString file = agentDir() + QStringLiteral("/control/") + endpoint + u'.' + control;
        const CommandOutput written = shell(QStringLiteral("printf '%s' ") + ShellQuote::quoted(value)
                                            + QStringLiteral(" >") + ShellQuote::quoted(file));
        ASSERT_TRUE(written) << description(written.error()).toStdString();
    }

    // The requests the agent got, in order, each as it logged it.
    QList<QJsonObject> agentRequests() const
    {
        QList<QJsonObject> requests;
        const auto log = remoteFile(agentDir() + QStringLiteral("/requests.log"));
        if (!log)
            return requests;
        for (const QString& line : log->split(u'\n', Qt::SkipEmptyParts))
            requests << QJsonDocument::fromJson(line.toUtf8()).object();
        return requests;
    }

    // "via path?query" of each request: how the agent was reached and what was asked.
    QStringList agentRequestLines() const
    {
        QStringList lines;
        for (const QJsonObject& request : agentRequests())
            lines << request.value(QStringLiteral("via")).toString() + u' '
                    + request.value(QStringLiteral("target")).toString();
        return lines;
    }

    // The lab's server with the agent reached on its socket only: its port points nowhere.
    ServerConfig agentOnSocket() const
    {
        ServerConfig server = m_server;
        server.agentUnixSocket = m_agentSocket;
        server.agentPort = closedLoopbackPort();
        return server;
    }

    // The lab's server with the agent reached on its port only: its socket does not exist.
    ServerConfig agentOnPort() const
    {
        ServerConfig server = m_server;
        server.agentUnixSocket = folder() + QStringLiteral("/no-agent.sock");
        server.agentPort = m_agentPort;
        return server;
    }

    QString m_program;
    ServerConfig m_agentAccount;
    QString m_agentCommandPrefix;
    QString m_agentSocket;
    qint64 m_agentPort = 0;
    bool m_agentStarted = false;
};

} // namespace kestrov::test
