// The inference-manager command lines run over the lab's sshd against the lab's stand-in model
// manager, which records every call it gets.
#include "support/LabShell.h"

#include "inference/InferenceCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct ManagerCall {
    QStringList argv;
    QString cwd;
    QString user;
    double time = 0;
};

class OnLabInferenceCommand : public kestrov::test::LabShellTest {
protected:
    void SetUp() override
    {
        LabShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(manager, "KESTROV_LAB_MODEL_MANAGER");
        // A copy the lab account owns, in a folder whose name a shell would split and expand.
        m_managerDir = folder() + QStringLiteral("/model mgr 'q' $(touch pwned-dollar) `touch pwned-tick`; x");
        m_python = m_managerDir + QStringLiteral("/.venv/bin/python");
        const CommandOutput copied = shell(QStringLiteral("cp -R ") + ShellQuote::quoted(manager) + QStringLiteral(" ")
                                           + ShellQuote::quoted(m_managerDir));
        ASSERT_TRUE(copied) << description(copied.error()).toStdString();
    }

    CommandOutput run(const QString& commandLine) const { return shell(commandLine); }

    QList<ManagerCall> calls() const
    {
        QList<ManagerCall> out;
        const auto log = remoteFile(m_managerDir + QStringLiteral("/calls.log"));
        if (!log)
            return out;
        for (const QString& line : log->split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject entry = QJsonDocument::fromJson(line.toUtf8()).object();
            ManagerCall call;
            for (const QJsonValue& arg : entry.value(QStringLiteral("argv")).toArray())
                call.argv << arg.toString();
            call.cwd = entry.value(QStringLiteral("cwd")).toString();
            call.user = entry.value(QStringLiteral("user")).toString();
            call.time = entry.value(QStringLiteral("time")).toDouble();
            out << call;
        }
        return out;
    }

    QString actions() const
    {
        QStringList out;
        for (const ManagerCall& call : calls())
            out << call.argv.join(u' ');
        return out.join(QStringLiteral(", "));
    }

    void failOn(const char* action) const
    {
        ASSERT_TRUE(shell(QStringLiteral("touch ")
                          + ShellQuote::quoted(m_managerDir + QStringLiteral("/fail-") + QLatin1StringView(action))));
    }

    QString m_managerDir;
    QString m_python;
};

TEST_F(OnLabInferenceCommand, SelectSelectsThenRestartsInTheManagersFolder)
{
    const CommandOutput output = run(InferenceCommand::select(3, m_managerDir, m_python));
    ASSERT_TRUE(output) << description(output.error()).toStdString();
    EXPECT_EQ(*output, u"model manager: select 3\nmodel manager: down\nmodel manager: up\n");

    const QList<ManagerCall> made = calls();
    ASSERT_EQ(actions().toStdString(), "select 3, down, up");
    for (const ManagerCall& call : made) {
        EXPECT_EQ(call.cwd, m_managerDir);
        EXPECT_EQ(call.user, m_server.user);
    }
    EXPECT_GE(made[2].time - made[1].time, 1.0) << "no pause between down and up: " << actions().toStdString();
    EXPECT_EQ(payloadTraces().toStdString(), "");
}

TEST_F(OnLabInferenceCommand, SelectWithoutProfileSelectsAuto)
{
    ASSERT_TRUE(run(InferenceCommand::select(std::nullopt, m_managerDir, m_python)));
    EXPECT_EQ(actions().toStdString(), "select auto, down, up");
}

TEST_F(OnLabInferenceCommand, StartIsARestartThatBringsTheManagerUpEvenWhenDownFails)
{
    failOn("down");
    const CommandOutput output = run(InferenceCommand::start(m_managerDir, m_python));
    ASSERT_TRUE(output) << description(output.error()).toStdString();
    EXPECT_EQ(actions().toStdString(), "down, up");
}

TEST_F(OnLabInferenceCommand, AFailedSelectionStillRestartsButAFailedUpFailsTheLine)
{
    failOn("select");
    failOn("up");
    const CommandOutput output = run(InferenceCommand::select(1, m_managerDir, m_python));
    ASSERT_FALSE(output);
    ASSERT_TRUE(output.error().isSSH(SSHError::Kind::nonZeroExit));
    EXPECT_EQ(output.error().sshError->status, 1);
    EXPECT_EQ(output.error().sshError->standardError, u"select failed\nup failed\n");
    EXPECT_EQ(actions().toStdString(), "select 1, down, up");
}

// The folder as a user writes it in the server record: from the login's home.
TEST_F(OnLabInferenceCommand, AFolderWrittenFromTheHomeIsTheLoginsHome)
{
    const QString fromHome = folderFromHome() + m_managerDir.sliced(folder().size());
    const CommandOutput output
        = run(InferenceCommand::select(2, fromHome, fromHome + QStringLiteral("/.venv/bin/python")));
    ASSERT_TRUE(output) << description(output.error()).toStdString();
    EXPECT_EQ(actions().toStdString(), "select 2, down, up");
    for (const ManagerCall& call : calls())
        EXPECT_EQ(call.cwd, m_managerDir);
    EXPECT_EQ(payloadTraces().toStdString(), "");
}

TEST_F(OnLabInferenceCommand, StopBringsTheManagerDown)
{
    ASSERT_TRUE(run(InferenceCommand::stop(m_managerDir, m_python)));
    EXPECT_EQ(actions().toStdString(), "down");
    EXPECT_EQ(payloadTraces().toStdString(), "");
}

} // namespace
