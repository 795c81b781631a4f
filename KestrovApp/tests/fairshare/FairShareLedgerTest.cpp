// The fair-share ledger over its file: starting values, an hour of the worked example, the seven-day
// window at its exact edge, the nudge that waits to be cleared, reset, loading the fixtures (a missing
// key, a user twice, a date of 2025) and failed saves.
#include "fairshare/FairShareLedger.h"
#include "TestPaths.h"

#include "CapturedMessages.h"
#include "QtPrinting.h"
#include "TestFiles.h"
#include "fairshare/LedgerFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::CapturedMessages;

namespace {

const QDateTime newYear2025 = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);

QString fixture(const char* name)
{
    return QStringLiteral(KESTROV_TEST_DATA_DIR "/fairshare/") + QLatin1StringView(name);
}

// Users holding GPU memory (GB) while the lab's GPUs draw `watts`.
AppSnapshot lab(double watts, const QList<std::pair<QString, double>>& users)
{
    AppSnapshot snapshot{.servers = {{.name = QStringLiteral("node1"), .gpus = {{.powerDrawW = watts}}}}};
    UsageSummary summary;
    for (const auto& [name, gigabytes] : users)
        summary.students.append({.username = name, .gpuMemoryGB = gigabytes});
    snapshot.usageSummaries = {summary};
    return snapshot;
}

const AppSnapshot workedExample = lab(1200, {{QStringLiteral("ada"), 30}, {QStringLiteral("bob"), 10}});

class FairShareLedgerFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    std::unique_ptr<FairShareLedger> ledger()
    {
        return std::make_unique<FairShareLedger>(
            m_path, [this] { return m_now; }, &m_saves);
    }

    // The file once the ledger's newest save has ended.
    LedgerDocument savedDocument(const FairShareLedger& ledger)
    {
        ledger.lastSave().waitForFinished();
        const auto read = LedgerFile::read(m_path);
        EXPECT_TRUE(read && *read) << (read ? "no file" : read.error().toStdString());
        return read && *read ? **read : LedgerDocument{};
    }

    void writeDocument(const LedgerDocument& document) { ASSERT_TRUE(LedgerFile::write(document, m_path)); }

    QTemporaryDir m_root;
    QString m_path = m_root.filePath(QStringLiteral("home/.kestrov/fairshare-ledger.json"));
    QDateTime m_now = newYear2025;
    // Saves outlive their ledger; this pool goes first and waits for them, so that none fails on the
    // folder gone and logs into the next test.
    QThreadPool m_saves;
};

TEST_F(FairShareLedgerFile, StartsEmptyAtItsOwnCreationMoment)
{
    auto first = ledger();
    EXPECT_TRUE(first->entries().isEmpty());
    EXPECT_EQ(first->metrics(), FairnessMetrics::empty());
    EXPECT_EQ(first->metrics().topConsumer, std::nullopt);
    EXPECT_EQ(first->pendingNudge(), std::nullopt);
    EXPECT_EQ(first->document(), LedgerDocument::emptyAt(newYear2025));
    EXPECT_EQ(first->document().pollIntervalSeconds, 2.0);
    EXPECT_EQ(first->ledgerPath(), m_path);
    // The folder is made private at once; the file only by the first save.
    EXPECT_TRUE(QFileInfo(QFileInfo(m_path).path()).isDir());
    EXPECT_EQ(QFileInfo(QFileInfo(m_path).path()).permissions() & test::groupOrOthers, QFile::Permissions());
    EXPECT_FALSE(QFileInfo::exists(m_path));

    m_now = newYear2025.addSecs(90);
    EXPECT_EQ(ledger()->document().lastUpdated, newYear2025.addSecs(90));

    first->resetLedger();
    EXPECT_EQ(savedDocument(*first), LedgerDocument::emptyAt(newYear2025.addSecs(90)));
    EXPECT_EQ(QFileInfo(m_path).permissions() & test::groupOrOthers, QFile::Permissions());
}

TEST_F(FairShareLedgerFile, AnHourOfTheWorkedExampleCreditsThreeAndOneGPUHours)
{
    auto ledger = this->ledger();
    QSignalSpy changed(ledger.get(), &FairShareLedger::changed);
    for (int tick = 0; tick < 1800; ++tick) {
        m_now = newYear2025.addSecs(2 * tick);
        ledger->ingest(workedExample);
    }
    EXPECT_EQ(changed.count(), 1800);

    ASSERT_EQ(ledger->entries().size(), 2);
    const FairShareEntry& ada = ledger->entries()[0];
    const FairShareEntry& bob = ledger->entries()[1];
    EXPECT_EQ(ada.username, u"ada");
    EXPECT_NEAR(ada.gpuHours7d, 3.0, 1e-9);
    EXPECT_NEAR(ada.gpuHoursTotal, 3.0, 1e-9);
    EXPECT_EQ(ada.activeTicks, 1800);
    EXPECT_EQ(ada.lastObservedAt, m_now);
    EXPECT_EQ(bob.username, u"bob");
    EXPECT_NEAR(bob.gpuHours7d, 1.0, 1e-9);
    EXPECT_EQ(ledger->document().buckets.size(), 3600);
    EXPECT_EQ(ledger->document().lastUpdated, m_now);
    EXPECT_EQ(ledger->metrics().topConsumer, u"ada");
    EXPECT_NEAR(ledger->metrics().topConsumerPercent, 75, 1e-9);
    ASSERT_TRUE(ledger->pendingNudge());
    EXPECT_EQ(ledger->pendingNudge()->targetUsername, u"ada");

    // Saves requested faster than they are written leave the file with the last document.
    EXPECT_EQ(savedDocument(*ledger), ledger->document());
    EXPECT_EQ(test::readAll(m_path), LedgerFile::encode(ledger->document()).value());

    // A restart reads the same accounts back, and proposes nothing until the next ingest.
    auto restarted = this->ledger();
    EXPECT_EQ(restarted->entries(), ledger->entries());
    EXPECT_EQ(restarted->metrics(), ledger->metrics());
    EXPECT_EQ(restarted->pendingNudge(), std::nullopt);
}

TEST_F(FairShareLedgerFile, CreditsLeaveTheWindowExactlyAWeekOld)
{
    const double now = SecondsSince2001::write(newYear2025).toDouble();
    writeDocument({.entries = {{QStringLiteral("old"), 5, 1, newYear2025.addDays(-7), 9},
                               {QStringLiteral("edge"), 2, 1, newYear2025.addDays(-7), 4}},
                   .buckets = {{0, 1.0, now - FairShareLedger::windowSeconds},
                               {1, 0.75, now - FairShareLedger::windowSeconds + 0.001}},
                   .bucketUsers = {QStringLiteral("old"), QStringLiteral("edge")},
                   .lastUpdated = newYear2025.addDays(-7)});
    auto ledger = this->ledger();

    // Nothing credited, yet the window moves, the accounts are rebuilt and the file is written.
    ledger->ingest(lab(0, {{QStringLiteral("ada"), 30}}));
    const QList<FairShareEntry> expected{{QStringLiteral("edge"), 2, 0.75, newYear2025.addDays(-7), 4},
                                         {QStringLiteral("old"), 5, 0, newYear2025.addDays(-7), 9}};
    EXPECT_EQ(ledger->entries(), expected);
    const LedgerDocument saved = savedDocument(*ledger);
    EXPECT_EQ(saved.entries, expected);
    ASSERT_EQ(saved.buckets.size(), 1);
    EXPECT_EQ(saved.bucketUsers.value(saved.buckets.toList()[0].user), u"edge");
    EXPECT_EQ(saved.lastUpdated, newYear2025);
    EXPECT_EQ(ledger->metrics().ranked.size(), 1);
    EXPECT_EQ(ledger->pendingNudge(), std::nullopt);

    // A moment later the last credit leaves too; the accounts stay with their totals.
    m_now = newYear2025.addSecs(1);
    ledger->ingest({});
    EXPECT_TRUE(ledger->document().buckets.isEmpty());
    EXPECT_EQ(ledger->entries().size(), 2);
    EXPECT_EQ(ledger->metrics(), FairnessMetrics::empty());
}

TEST_F(FairShareLedgerFile, APendingNudgeWaitsUntilItIsCleared)
{
    auto ledger = this->ledger();
    ledger->ingest(workedExample);
    ASSERT_TRUE(ledger->pendingNudge());
    const NudgeSuggestion first = *ledger->pendingNudge();
    EXPECT_EQ(first.targetUsername, u"ada");
    EXPECT_EQ(first.sharePercent, 75);

    // bob takes over the week; the proposal on offer keeps its user and identity.
    const AppSnapshot bobsWeek = lab(1200, {{QStringLiteral("ada"), 1}, {QStringLiteral("bob"), 99}});
    for (int tick = 1; tick <= 20; ++tick) {
        m_now = newYear2025.addSecs(2 * tick);
        ledger->ingest(bobsWeek);
    }
    EXPECT_EQ(ledger->metrics().topConsumer, u"bob");
    ASSERT_TRUE(ledger->pendingNudge());
    EXPECT_EQ(ledger->pendingNudge()->id, first.id);
    EXPECT_EQ(ledger->pendingNudge()->targetUsername, u"ada");

    QSignalSpy changed(ledger.get(), &FairShareLedger::changed);
    ledger->dismissNudge();
    EXPECT_EQ(ledger->pendingNudge(), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    ledger->confirmNudge(); // nothing left to clear
    EXPECT_EQ(changed.count(), 1);

    ledger->ingest(bobsWeek);
    ASSERT_TRUE(ledger->pendingNudge());
    EXPECT_EQ(ledger->pendingNudge()->targetUsername, u"bob");
    EXPECT_NE(ledger->pendingNudge()->id, first.id);
    ledger->confirmNudge();
    EXPECT_EQ(ledger->pendingNudge(), std::nullopt);
}

// A nudge proposed on the first tick stays the same proposal for an hour of further ticks, but its hours, share and
// message are its user's figures in the ledger at each tick, whoever leads the week by then.
struct NudgeHour {
    const char* name;
    AppSnapshot laterTicks;
    qint64 sharePercent;
    const char* hours;
};

class FairShareLedgerNudge : public FairShareLedgerFile, public ::testing::WithParamInterface<NudgeHour> { };

TEST_P(FairShareLedgerNudge, KeepsItsIdentityAndFollowsTheLedger)
{
    auto ledger = this->ledger();
    ledger->ingest(workedExample);
    ASSERT_TRUE(ledger->pendingNudge());
    const NudgeSuggestion first = *ledger->pendingNudge();
    ASSERT_TRUE(first.message.contains(QStringLiteral("(0.0h / 7d)")));

    for (int tick = 1; tick < 1800; ++tick) {
        m_now = newYear2025.addSecs(2 * tick);
        ledger->ingest(GetParam().laterTicks);
    }
    ASSERT_TRUE(ledger->pendingNudge());
    const NudgeSuggestion& now = *ledger->pendingNudge();
    EXPECT_EQ(now.id, first.id);
    EXPECT_EQ(now.targetUsername, u"ada");
    const auto ada
        = std::ranges::find(ledger->metrics().ranked, QStringLiteral("ada"), &FairnessMetrics::Ranked::username);
    ASSERT_NE(ada, ledger->metrics().ranked.end());
    EXPECT_DOUBLE_EQ(now.gpuHours7d, ada->gpuHours7d);
    EXPECT_EQ(now.sharePercent, GetParam().sharePercent);
    EXPECT_EQ(
        now.message,
        QStringLiteral("notify ada: %1% of GPU-hours this week (%2h / 7d). Consider suggesting they pause a queued "
                       "run or reduce batch concurrency to free capacity.")
            .arg(GetParam().sharePercent)
            .arg(QLatin1StringView(GetParam().hours)));
}

INSTANTIATE_TEST_SUITE_P(
    Hours,
    FairShareLedgerNudge,
    ::testing::Values(NudgeHour{"SameShare", workedExample, 75, "3.0"},
                      NudgeHour{"GrowingShare", lab(1200, {{QStringLiteral("ada"), 39}, {QStringLiteral("bob"), 1}}),
                                97, "3.9"},
                      NudgeHour{"AnotherUserLeadsTheWeek",
                                lab(1200, {{QStringLiteral("ada"), 1}, {QStringLiteral("bob"), 99}}), 1, "0.0"}),
    [](const ::testing::TestParamInfo<NudgeHour>& info) { return info.param.name; });

TEST_F(FairShareLedgerFile, ResetForgetsEverythingAndSavesTheEmptyDocument)
{
    auto ledger = this->ledger();
    ledger->ingest(workedExample);
    m_now = newYear2025.addSecs(60);
    ledger->resetLedger();
    EXPECT_TRUE(ledger->entries().isEmpty());
    EXPECT_EQ(ledger->metrics(), FairnessMetrics::empty());
    EXPECT_EQ(ledger->pendingNudge(), std::nullopt);
    EXPECT_EQ(savedDocument(*ledger), LedgerDocument::emptyAt(m_now));

    // Accounts start afresh.
    ledger->ingest(workedExample);
    EXPECT_EQ(ledger->entries()[0].activeTicks, 1);
}

TEST_F(FairShareLedgerFile, AFileWithoutItsPollIntervalLoadsAsNothingAndIsReplaced)
{
    ASSERT_TRUE(test::writeFile(m_path, test::readAll(fixture("missing-poll-interval.json"))));
    CapturedMessages messages;
    auto ledger = this->ledger();
    EXPECT_TRUE(ledger->entries().isEmpty());
    EXPECT_EQ(ledger->metrics(), FairnessMetrics::empty());
    ASSERT_EQ(messages.messages("kestrov.store").size(), 1);
    EXPECT_EQ(messages.messages("kestrov.store")[0].text,
              QStringLiteral(
                  R"([FairShareLedger] load failed: %1: the document has no "pollIntervalSeconds" of the right type)")
                  .arg(m_path));
    // Left alone until the ledger has something of its own to write.
    EXPECT_EQ(test::readAll(m_path), test::readAll(fixture("missing-poll-interval.json")));

    ledger->ingest(workedExample);
    const LedgerDocument saved = savedDocument(*ledger);
    EXPECT_EQ(saved, ledger->document());
    EXPECT_EQ(saved.buckets.size(), 2);
}

TEST_F(FairShareLedgerFile, ALoadedUserTwiceShowsBothUntilTheFirstIngestKeepsTheLater)
{
    ASSERT_TRUE(test::writeFile(m_path, test::readAll(fixture("duplicate-users.json"))));
    m_now = newYear2025;
    auto ledger = this->ledger();
    ASSERT_EQ(ledger->entries().size(), 3);
    EXPECT_EQ(ledger->entries()[0].gpuHoursTotal, 1.5);
    EXPECT_EQ(ledger->entries()[2].gpuHoursTotal, 2.5);
    EXPECT_EQ(ledger->metrics().ranked.size(), 3);

    ledger->ingest({});
    const QDateTime since2001 = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const QList<FairShareEntry> expected{{QStringLiteral("ada"), 2.5, 2, since2001.addSecs(757382200), 20},
                                         {QStringLiteral("bob"), 0.25, 0.25, since2001.addSecs(757382100), 4}};
    EXPECT_EQ(ledger->entries(), expected);
    EXPECT_EQ(savedDocument(*ledger).entries, expected);
}

TEST_F(FairShareLedgerFile, DatesReadAndWriteAsSecondsSince2001)
{
    ASSERT_TRUE(test::writeFile(m_path, test::readAll(fixture("new-year-2025.json"))));
    m_now = newYear2025.addSecs(10);
    auto ledger = this->ledger();
    ASSERT_EQ(ledger->entries().size(), 1);
    EXPECT_EQ(ledger->entries()[0].lastObservedAt, newYear2025);
    EXPECT_EQ(ledger->document().lastUpdated, newYear2025);

    ledger->ingest({});
    ledger->lastSave().waitForFinished();
    const QJsonObject file = QJsonDocument::fromJson(test::readAll(m_path)).object();
    EXPECT_EQ(file[u"lastUpdated"].toDouble(), 757382410.0);
    EXPECT_EQ(file[u"pollIntervalSeconds"].toDouble(), 2.5); // kept as read
    EXPECT_EQ(file[u"buckets"][0][u"timestamp"].toDouble(), 757382400.25);
    EXPECT_EQ(file[u"entries"][0][u"lastObservedAt"].toDouble(), 757382400.0);
}

TEST_F(FairShareLedgerFile, AFailedSaveIsLoggedAndTheLedgerCarriesOn)
{
    // A file where the ledger's folder should be: the folder cannot be made, nor the file written.
    ASSERT_TRUE(test::writeFile(m_root.filePath(QStringLiteral("blocked")), "not a folder"));
    m_path = m_root.filePath(QStringLiteral("blocked/fairshare-ledger.json"));
    CapturedMessages messages;
    auto ledger = this->ledger();
    EXPECT_TRUE(messages.messages().isEmpty());

    ledger->ingest(workedExample);
    EXPECT_EQ(ledger->lastSave().result(), LedgerWriter::Outcome::failed);
    ASSERT_EQ(messages.messages("kestrov.store").size(), 1);
    EXPECT_TRUE(messages.messages("kestrov.store")[0].text.startsWith(u"[FairShareLedger] save failed: "))
        << messages.messages("kestrov.store")[0].text.toStdString();
    EXPECT_EQ(ledger->entries().size(), 2);
}

TEST_F(FairShareLedgerFile, AnUnreadableFileIsLoggedAndLeftUntilTheNextSave)
{
    ASSERT_TRUE(test::writeFile(m_path, "{\"entries\": [ truncated"));
    CapturedMessages messages;
    auto ledger = this->ledger();
    EXPECT_TRUE(ledger->entries().isEmpty());
    ASSERT_EQ(messages.messages("kestrov.store").size(), 1);
    EXPECT_TRUE(messages.messages("kestrov.store")[0].text.startsWith(QStringLiteral("[FairShareLedger] load failed: ")
                                                                      + m_path + QStringLiteral(": not JSON")));
}

} // namespace
