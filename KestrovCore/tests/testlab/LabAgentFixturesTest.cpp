// The lab's stand-in agent answers with these fixtures; every test that reads its export relies on
// them being what a real agent sends: the app's records under their keys, dates in whole seconds.
#include "TestPaths.h"
#include "model/AgentStatus.h"
#include "model/LabEvent.h"
#include "model/LabEventStoreSummary.h"
#include "model/ModelManager.h"
#include "model/NetworkSummary.h"
#include "model/UsageSummary.h"
#include "recorder/RecorderHealth.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

// A fixture as the agent serves it: its placeholders filled the way the agent fills them.
QJsonObject servedFixture(const QString& name)
{
    QFile file(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/agent/fixtures/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("{{now}}"), QStringLiteral("2026-03-01T12:00:05Z"));
    text.replace(QStringLiteral("{{started}}"), QStringLiteral("2026-03-01T08:00:00Z"));
    text.replace(QStringLiteral("{{name}}"), QStringLiteral("kestrov-lab"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << name.toStdString() << ": " << error.errorString().toStdString();
    return document.object();
}

template <typename Record>
void expectRecord(const QJsonObject& document, const char* key)
{
    const auto record = Record::fromJson(document.value(QLatin1StringView(key)));
    EXPECT_TRUE(record.has_value()) << key;
}

TEST(LabAgentFixtures, ExportsHoldTheAppsRecords)
{
    for (const QString& name : {QStringLiteral("export.json"), QStringLiteral("export-plain.json")}) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject document = servedFixture(name);
        expectRecord<AgentStatus>(document, "agent");
        EXPECT_TRUE(document.value(QStringLiteral("bundle")).isString());
        expectRecord<UsageSummary>(document, "usage");
        expectRecord<NetworkSummary>(document, "network");
        expectRecord<LabEventStoreSummary>(document, "labEventStore");
        expectRecord<RecorderHealth>(document, "trainingRecorder");
        expectRecord<ModelManager>(document, "modelManager");
        const QJsonArray events = document.value(QStringLiteral("labEvents")).toArray();
        EXPECT_FALSE(events.isEmpty());
        for (const QJsonValue& event : events)
            EXPECT_TRUE(LabEvent::fromJson(event).has_value());
        const QJsonArray statuses = document.value(QStringLiteral("agentStatuses")).toArray();
        ASSERT_EQ(statuses.size(), 1);
        const auto status = AgentStatus::fromJson(statuses.first());
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->serverName, QStringLiteral("kestrov-lab"));
        EXPECT_EQ(status->generatedAt, QDateTime(QDate(2026, 3, 1), QTime(12, 0, 5), Qt::UTC));
    }
    EXPECT_TRUE(servedFixture(QStringLiteral("export.json")).contains(QStringLiteral("identity")));
    EXPECT_TRUE(servedFixture(QStringLiteral("export.json")).contains(QStringLiteral("capabilities")));
    EXPECT_FALSE(servedFixture(QStringLiteral("export-plain.json")).contains(QStringLiteral("identity")));
    EXPECT_FALSE(servedFixture(QStringLiteral("export-plain.json")).contains(QStringLiteral("capabilities")));
}

TEST(LabAgentFixtures, HealthRepliesAreAgentStatuses)
{
    const auto healthy = AgentStatus::fromJson(servedFixture(QStringLiteral("healthz.json")));
    ASSERT_TRUE(healthy.has_value());
    EXPECT_TRUE(healthy->ok);
    const auto unhealthy = AgentStatus::fromJson(servedFixture(QStringLiteral("healthz-not-ok.json")));
    ASSERT_TRUE(unhealthy.has_value());
    EXPECT_FALSE(unhealthy->ok);
}

} // namespace
