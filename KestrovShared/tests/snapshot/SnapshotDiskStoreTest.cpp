#include "TestFiles.h"
#include "support/RecordRules.h"

#include "json/UUIDText.h"
#include "model/StableID.h"
#include "sample/SampleData.h"
#include "snapshot/SnapshotDiskStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <limits>

#include <sys/stat.h>

using namespace kestrov;
using namespace kestrov::test;
using kestrov::test::groupOrOthers;
using kestrov::test::readAll;
using kestrov::test::writeFile;

namespace {

Clock clockAt(const QDateTime& now)
{
    return [now] { return now; };
}

// Every test runs with a fresh, empty home folder.
class SnapshotCacheFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    QString home() const { return m_home.path(); }
    QString cachePath() const { return home() + QStringLiteral("/.kestrov/latest.json"); }

private:
    test::TemporaryHome m_home;
};

TEST_F(SnapshotCacheFile, DefaultLocationFollowsHomeAndCreatesNothing)
{
    EXPECT_EQ(SnapshotDiskStore::defaultURL(), cachePath());
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/.kestrov")));
}

TEST_F(SnapshotCacheFile, DemoSnapshotsReadBackEqualFromAPrivateFile)
{
    const QDateTime wholeSecond(QDate(2026, 3, 1), QTime(12, 30, 5), Qt::UTC);
    for (qint64 tick : {qint64(0), qint64(1), qint64(10), qint64(21), qint64(-5), qint64(5000)}) {
        const AppSnapshot snapshot = SampleData::snapshot(tick, clockAt(wholeSecond));
        const auto written = SnapshotDiskStore::write(snapshot, SnapshotDiskStore::defaultURL());
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_EQ(SnapshotDiskStore::read(SnapshotDiskStore::defaultURL()), snapshot) << "tick " << tick;
    }
    EXPECT_FALSE(QFileInfo(cachePath()).permissions() & groupOrOthers);
    EXPECT_FALSE(QFileInfo(home() + QStringLiteral("/.kestrov")).permissions() & groupOrOthers);
    EXPECT_EQ(QDir(home() + QStringLiteral("/.kestrov")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("latest.json")});
}

// Every date of the demo snapshot is "now" less whole seconds, so a snapshot made at a fractional
// moment reads back as the one made at the start of that second.
TEST_F(SnapshotCacheFile, FractionsOfSecondsAreDroppedOnWriting)
{
    const QDateTime fractional(QDate(2026, 3, 1), QTime(12, 30, 5, 750), Qt::UTC);
    const QDateTime truncated(QDate(2026, 3, 1), QTime(12, 30, 5), Qt::UTC);
    const AppSnapshot snapshot = SampleData::snapshot(7, clockAt(fractional));

    ASSERT_TRUE(SnapshotDiskStore::write(snapshot, cachePath()));
    const auto readBack = SnapshotDiskStore::read(cachePath());
    ASSERT_TRUE(readBack);
    EXPECT_NE(*readBack, snapshot);
    EXPECT_EQ(*readBack, SampleData::snapshot(7, clockAt(truncated)));
}

TEST_F(SnapshotCacheFile, FileIsPrettySortedWithWholeSecondUTCDatesAndUpperCaseUUIDs)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 30, 5, 250), Qt::UTC);
    ASSERT_TRUE(SnapshotDiskStore::write(SampleData::snapshot(3, clockAt(now)), cachePath()));
    const QString text = QString::fromUtf8(readAll(cachePath()));
    ASSERT_TRUE(text.startsWith(u"{\n"));

    // The pretty printer puts one member per line and indents by depth, so the members of each object
    // are the lines of one indentation between its braces.
    const QRegularExpression member(QStringLiteral(R"re(^( *)"([^"]+)": )re"));
    QList<QString> lastKeyAtDepth{QString()};
    QStringList topLevel;
    for (const QString& line : text.split(u'\n')) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == u' ')
            ++indent;
        const qsizetype depth = indent / 4;
        if (const auto match = member.match(line); match.hasMatch()) {
            while (lastKeyAtDepth.size() <= depth)
                lastKeyAtDepth.append(QString());
            const QString key = match.captured(2);
            EXPECT_LT(lastKeyAtDepth[depth], key) << "out of order at depth " << depth << ": " << key.toStdString();
            lastKeyAtDepth[depth] = key;
            if (depth == 1)
                topLevel.append(key);
        }
        if (line.endsWith(u'{') || line.endsWith(u'['))
            lastKeyAtDepth.resize(std::min<qsizetype>(lastKeyAtDepth.size(), depth + 1));
    }
    ASSERT_EQ(topLevel.size(), 13);
    EXPECT_EQ(topLevel.first(), u"agentStatuses");
    EXPECT_EQ(topLevel.last(), u"usageSummaries");
    EXPECT_TRUE(text.contains(u"\"d_model\": \"4096\""));

    const QRegularExpression dateLike(QStringLiteral(R"re("(\d{4}-\d\d-\d\dT[^"]*)")re"));
    const QRegularExpression wholeSecondUTC(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"));
    int dates = 0;
    for (auto it = dateLike.globalMatch(text); it.hasNext(); ++dates) {
        const QString date = it.next().captured(1);
        EXPECT_TRUE(wholeSecondUTC.match(date).hasMatch()) << date.toStdString();
    }
    EXPECT_GT(dates, 100);
    EXPECT_TRUE(text.contains(u"\"timestamp\": \"2026-03-01T12:30:05Z\""));

    const QString serverId = uuidText(StableID::uuid(QStringLiteral("sample-server:gpu-lab-a")));
    EXPECT_EQ(serverId, serverId.toUpper());
    EXPECT_TRUE(text.contains(QStringLiteral("\"id\": \"") + serverId + u'"'));
}

struct DamagedFile {
    const char* name;
    QByteArray contents;
};

class SnapshotCacheDamagedFile : public SnapshotCacheFile, public ::testing::WithParamInterface<DamagedFile> { };

TEST_P(SnapshotCacheDamagedFile, ReadsAsNoneAndIsLeftAlone)
{
    ASSERT_TRUE(writeFile(cachePath(), GetParam().contents));
    const QDateTime modified = QFileInfo(cachePath()).lastModified();

    EXPECT_EQ(SnapshotDiskStore::read(cachePath()), std::nullopt);
    EXPECT_EQ(readAll(cachePath()), GetParam().contents);
    EXPECT_EQ(QFileInfo(cachePath()).lastModified(), modified);
}

INSTANTIATE_TEST_SUITE_P(
    Contents,
    SnapshotCacheDamagedFile,
    ::testing::Values(DamagedFile{"Empty", ""},
                      DamagedFile{"EmptyObject", "{}"},
                      DamagedFile{"NotJSON", "timestamp: 2025-03-01T14:05:09Z"},
                      DamagedFile{"CutShort", R"({"timestamp": "2025-03-01T14:05:09Z", "servers": [)"},
                      DamagedFile{"Array", R"([{"timestamp": "2025-03-01T14:05:09Z"}])"},
                      DamagedFile{"FractionalTimestamp", R"({"timestamp": "2025-03-01T14:05:09.250Z"})"},
                      DamagedFile{"TimestampWithoutZone", R"({"timestamp": "2025-03-01T14:05:09"})"},
                      DamagedFile{"NumericTimestamp", R"({"timestamp": 1740837909})"},
                      DamagedFile{"NullTimestampWithLists", R"({"timestamp": null, "servers": [], "runs": []})"},
                      DamagedFile{"NotUTF8", "{\"timestamp\": \"2025-03-01T14:05:09Z\xff\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotCacheFile, NoFileOrAFolderInItsPlaceReadsAsNone)
{
    EXPECT_EQ(SnapshotDiskStore::read(cachePath()), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(cachePath()));
    ASSERT_TRUE(QDir().mkpath(cachePath()));
    EXPECT_EQ(SnapshotDiskStore::read(cachePath()), std::nullopt);
}

// A pipe or a link to an endless device at the cache's place: the program starts at once without the
// cache, and no write replaces it or goes through the link.
TEST_F(SnapshotCacheFile, APipeOrALinkReadsAsNoneAtOnceAndIsNeverWrittenThrough)
{
    const QString folder = home() + QStringLiteral("/.kestrov");
    ASSERT_TRUE(QDir().mkpath(folder));
    const AppSnapshot snapshot = SampleData::snapshot(1, clockAt(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)));
    const QString elsewhere = folder + QStringLiteral("/elsewhere.json");
    ASSERT_TRUE(writeFile(elsewhere, "keep me"));
    const auto makePipe = [&] { return ::mkfifo(QFile::encodeName(cachePath()).constData(), 0600) == 0; };
    const auto linkTo = [&](const QString& target) { return [&, target] { return QFile::link(target, cachePath()); }; };
    for (const auto& [name, make] : {std::pair<const char*, std::function<bool()>>{"pipe", makePipe},
                                     {"link to /dev/zero", linkTo(QStringLiteral("/dev/zero"))},
                                     {"link to a file", linkTo(elsewhere)}}) {
        ASSERT_TRUE(make()) << name;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(SnapshotDiskStore::read(cachePath()), std::nullopt) << name;
        EXPECT_LT(clock.elapsed(), 5000) << name;
        const auto written = SnapshotDiskStore::write(snapshot, cachePath());
        ASSERT_FALSE(written) << name;
        EXPECT_EQ(written.error(),
                  QStringLiteral("Could not write %1: it is a link or not a regular file, and was left as it is")
                      .arg(cachePath()));
        EXPECT_FALSE(QFileInfo(cachePath()).isFile() && !QFileInfo(cachePath()).isSymLink()) << name;
        ASSERT_TRUE(QFile::remove(cachePath())) << name;
    }
    EXPECT_EQ(readAll(elsewhere), "keep me");
}

TEST_F(SnapshotCacheFile, AFileOverTheSizeLimitReadsAsNone)
{
    ASSERT_TRUE(writeFile(cachePath(), {}));
    QFile file(cachePath());
    ASSERT_TRUE(file.resize((qint64(64) << 20) + 1));
    EXPECT_EQ(SnapshotDiskStore::read(cachePath()), std::nullopt);
}

TEST_F(SnapshotCacheFile, RunsThatAreNotAListCostOnlyTheRuns)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 30, 5), Qt::UTC);
    const AppSnapshot snapshot = SampleData::snapshot(4, clockAt(now));
    QJsonObject json = snapshot.toJson();
    json.insert(QStringLiteral("runs"), QStringLiteral("not a list"));
    ASSERT_TRUE(writeFile(cachePath(), JsonText::pretty(json)));

    AppSnapshot expected = snapshot;
    expected.runs.clear();
    EXPECT_EQ(SnapshotDiskStore::read(cachePath()), expected);
}

TEST_F(SnapshotCacheFile, ParentThatIsAFileFailsAndWritesNothing)
{
    const QString blocker = home() + QStringLiteral("/.kestrov");
    ASSERT_TRUE(writeFile(blocker, "a file, not a folder"));

    const auto result = SnapshotDiskStore::write(SampleData::snapshot(0), SnapshotDiskStore::defaultURL());
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().contains(blocker)) << result.error().toStdString();
    EXPECT_EQ(readAll(blocker), "a file, not a folder");
    EXPECT_EQ(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".kestrov")});
}

TEST_F(SnapshotCacheFile, FailedWritesLeaveThePreviousFile)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 30, 5), Qt::UTC);
    const AppSnapshot previous = SampleData::snapshot(1, clockAt(now));
    ASSERT_TRUE(SnapshotDiskStore::write(previous, cachePath()));
    const QByteArray before = readAll(cachePath());

    // JSON has no NaN: writing one would turn it into null, which would not read back.
    AppSnapshot unwritable = SampleData::snapshot(2, clockAt(now));
    unwritable.servers[1].gpus[0].powerDrawW = std::numeric_limits<double>::quiet_NaN();
    const auto encoding = SnapshotDiskStore::write(unwritable, cachePath());
    ASSERT_FALSE(encoding);
    EXPECT_TRUE(encoding.error().contains(u"servers/1/gpus/0/powerDrawW")) << encoding.error().toStdString();
    EXPECT_EQ(readAll(cachePath()), before);

    // A folder where the file should be: the replacement cannot happen.
    const QString folderInTheWay = home() + QStringLiteral("/.kestrov/other.json");
    ASSERT_TRUE(QDir().mkpath(folderInTheWay + QStringLiteral("/inside")));
    EXPECT_FALSE(SnapshotDiskStore::write(previous, folderInTheWay));
    EXPECT_TRUE(QFileInfo(folderInTheWay + QStringLiteral("/inside")).isDir());

    EXPECT_EQ(readAll(cachePath()), before);
    EXPECT_EQ(SnapshotDiskStore::read(cachePath()), previous);
}

} // namespace
