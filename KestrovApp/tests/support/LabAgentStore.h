#pragma once

// The store's tests over a stand-in agent of the test's own: run on the lab's server as the lab account, in a
// folder of its own, answering the export with a body the test writes from the lab's fixture, and stopped with its
// folder removed when the test is over.
#include "support/LabActionStore.h"

#include "text/ShellQuote.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kestrov::test {

class LabAgentStoreTest : public LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        const LabEnvironment& lab = LabEnvironment::current();
        const std::optional<QString> program = lab.value(QStringLiteral("KESTROV_LAB_AGENT"));
        const std::optional<QString> fixtures = lab.value(QStringLiteral("KESTROV_LAB_AGENT_FIXTURES"));
        if (!program || !fixtures)
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_AGENT is not set (run testlab/up)";
        m_program = *program;
        m_fixtures = *fixtures;
    }

    void TearDown() override
    {
        if (!m_folder.isEmpty()) {
            shell(ShellQuote::quoted(m_program) + QStringLiteral(" stop --dir ")
                  + ShellQuote::quoted(m_folder + QStringLiteral("/agent"))
                  + QStringLiteral(" >/dev/null 2>&1; rm -rf -- ") + ShellQuote::quoted(m_folder));
        }
        LabActionStoreTest::TearDown();
    }

    // The lab's standard export, its times now and its server name the record's; empty when it does not read.
    QJsonObject labExport() const
    {
        QFile file(m_fixtures + QStringLiteral("/export.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("{{now}}"), now)
            .replace(QStringLiteral("{{started}}"), now)
            .replace(QStringLiteral("{{name}}"), m_server.name);
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

    // Starts the agent answering the export with `exported` and points the server record at it.
    bool startAgent(const QJsonObject& exported)
    {
        const CommandOutput made = shell(QStringLiteral("mktemp -d"));
        if (!made)
            return false;
        m_folder = made->trimmed();
        const QString body = QString::fromUtf8(QJsonDocument(exported).toJson(QJsonDocument::Compact));
        const CommandOutput started
            = shell(QStringLiteral("mkdir %1/fixtures && printf '%s' %2 > %1/fixtures/export.json && %3 start --dir "
                                   "%1/agent --socket %1/agent.sock --fixtures %1/fixtures --name kestrov-lab")
                        .arg(ShellQuote::quoted(m_folder), ShellQuote::quoted(body), ShellQuote::quoted(m_program)));
        const qint64 port = started ? started->trimmed().toLongLong() : 0;
        if (port <= 0)
            return false;
        m_server.agentEnabled = true;
        m_server.agentUnixSocket = m_folder + QStringLiteral("/agent.sock");
        m_server.agentPort = port;
        return true;
    }

    QString m_program;
    QString m_fixtures;
    QString m_folder;
};

} // namespace kestrov::test
