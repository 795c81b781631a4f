// Milestones from the volume of agent data: the threshold and cool-down from the preferences, bytes
// that keep adding up during the cool-down, and the milestone's texts and facts.
#include "QtPrinting.h"

#include "DetectorTestSupport.h"

#include "design/settings/Preferences.h"
#include "detectors/IngestionVolumeTracker.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MiB = 1'048'576;

class IngestionVolumeTrackerTest : public ::testing::Test {
protected:
    void at(double seconds) { m_now = detectorEpoch.addMSecs(static_cast<qint64>(seconds * 1000)); }

    // The milestone indexes `record` published.
    QList<qint64> record(const QString& server, qint64 bytes)
    {
        m_published.events.clear();
        m_tracker.record(server, bytes);
        QList<qint64> indexes;
        for (const LabDanthEvent& event : m_published.events)
            indexes << *event.context.value(u"milestoneIndex"_s).as<qint64>();
        return indexes;
    }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(u"preferences.conf"_s)};
    QDateTime m_now = detectorEpoch;
    PublishedEvents m_published;
    IngestionVolumeTracker m_tracker{m_published.sink(), m_preferences, [this] { return m_now; }};
};

TEST_F(IngestionVolumeTrackerTest, DefaultsGiveAMilestonePer25MiBAtMostEvery600Seconds)
{
    EXPECT_EQ(record(u"gpu-a"_s, 30 * MiB), QList<qint64>{1}) << "a first body over the threshold: at once";
    at(60);
    EXPECT_EQ(record(u"gpu-a"_s, 30 * MiB), QList<qint64>()) << "within the cool-down";
    at(599.9);
    EXPECT_EQ(record(u"gpu-a"_s, 1), QList<qint64>());
    at(600);
    EXPECT_EQ(record(u"gpu-a"_s, 1), QList<qint64>{2}) << "600 s is not below the cool-down";
    EXPECT_EQ(m_published.events.first().context.value(u"bytesCoveredMB"_s),
              LabDanthEventValue::fromDouble(static_cast<double>(30 * MiB + 2) / MiB))
        << "everything since the last milestone";

    EXPECT_EQ(record(u"gpu-b"_s, 13 * MiB), QList<qint64>()) << "each server counts on its own";
    EXPECT_EQ(record(u"gpu-b"_s, 13 * MiB), QList<qint64>{1});
}

TEST_F(IngestionVolumeTrackerTest, NothingBelowOneByteCounts)
{
    m_preferences.setValue(QLatin1StringView(PreferenceKey::labStoryThresholdBytes), 1);
    EXPECT_EQ(record(u"gpu-a"_s, 0), QList<qint64>());
    EXPECT_EQ(record(u"gpu-a"_s, -5), QList<qint64>());
    EXPECT_EQ(record(u"gpu-a"_s, 1), QList<qint64>{1}) << "no counter was made by the calls before";
    EXPECT_EQ(m_published.events.first().context.value(u"bytesTotalMB"_s), LabDanthEventValue::fromDouble(1.0 / MiB));
}

TEST_F(IngestionVolumeTrackerTest, PreferencesAreReadAtEveryCallAndFallBackWhenNotPositive)
{
    m_preferences.setValue(QLatin1StringView(PreferenceKey::labStoryThresholdBytes), 1'000'000);
    m_preferences.setValue(QLatin1StringView(PreferenceKey::labStoryMinCooldown), 30.5);
    EXPECT_EQ(record(u"gpu-a"_s, 999'999), QList<qint64>());
    EXPECT_EQ(record(u"gpu-b"_s, 1'000'000), QList<qint64>{1}) << "exactly the threshold reaches it";
    EXPECT_EQ(m_published.events.first().context.value(u"thresholdMB"_s),
              LabDanthEventValue::fromDouble(1'000'000.0 / MiB));
    at(30);
    EXPECT_EQ(record(u"gpu-b"_s, 1'000'000), QList<qint64>());
    at(30.5);
    EXPECT_EQ(record(u"gpu-b"_s, 1), QList<qint64>{2});

    for (const QVariant& unusable : {QVariant(0), QVariant(-1), QVariant(u"lots"_s)}) {
        m_preferences.setValue(QLatin1StringView(PreferenceKey::labStoryThresholdBytes), unusable);
        m_preferences.setValue(QLatin1StringView(PreferenceKey::labStoryMinCooldown), unusable);
        PublishedEvents published;
        IngestionVolumeTracker tracker(published.sink(), m_preferences, [this] { return m_now; });
        tracker.record(u"gpu-a"_s, 25 * MiB - 1);
        EXPECT_TRUE(published.events.isEmpty()) << unusable.toString().toStdString();
        tracker.record(u"gpu-a"_s, 1);
        m_now = m_now.addSecs(599);
        tracker.record(u"gpu-a"_s, 25 * MiB);
        EXPECT_EQ(published.events.size(), 1) << "the default 600 s cool-down holds";
    }
}

TEST_F(IngestionVolumeTrackerTest, MilestoneTextsAndFacts)
{
    EXPECT_EQ(record(u"gpu-a"_s, 26'214'400), QList<qint64>{1});
    at(700);
    EXPECT_EQ(record(u"gpu-a"_s, 26'214'400), QList<qint64>{2});
    const LabDanthEvent& event = m_published.events.first();
    EXPECT_EQ(event.kind, LabDanthEventKind::snapshotMilestone);
    EXPECT_EQ(event.severity, LabDanthSeverity::info);
    EXPECT_EQ(event.serverName, u"gpu-a"_s);
    EXPECT_FALSE(event.runID);
    EXPECT_FALSE(event.runName);
    EXPECT_FALSE(event.owner);
    EXPECT_EQ(event.timestamp, detectorEpoch.addSecs(700));
    EXPECT_EQ(event.title, u"Lab snapshot \u00B7 gpu-a"_s);
    EXPECT_EQ(event.summary, u"25.0 MB of telemetry from gpu-a since the last snapshot. Total 50.0 MB ingested."_s);
    const QMap<QString, LabDanthEventValue> context{
        {u"bytesCoveredMB"_s, LabDanthEventValue::fromDouble(25)},
        {u"bytesTotalMB"_s, LabDanthEventValue::fromDouble(50)},
        {u"milestoneIndex"_s, LabDanthEventValue::fromInt(2)},
        {u"thresholdMB"_s, LabDanthEventValue::fromDouble(25)},
    };
    EXPECT_EQ(event.context, context);
}

} // namespace
