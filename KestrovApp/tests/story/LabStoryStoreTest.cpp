// The lab story's chapter file and the chapters in memory: first start, loading the last readable
// lines, the cap, chart images, rotation at its exact boundary, a torn last line, a failed write and
// a chapter appended while the load runs.
#include "story/LabStoryStore.h"

#include "CapturedMessages.h"
#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/resource.h>

using namespace kestrov;
using kestrov::test::CapturedMessages;
using kestrov::test::ScopedEnvironmentVariable;

namespace {

LabStoryEntry chapter(int number)
{
    LabStoryEntry entry;
    entry.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
    entry.serverName = QStringLiteral("gpu-1");
    entry.timestamp = QDateTime::fromSecsSinceEpoch(1741083330 + number, Qt::UTC);
    entry.title = QStringLiteral("Lab snapshot · %1 MB · gpu-1").arg(number);
    entry.narrative = QStringLiteral("Chapter %1.\n\nThe GPUs were busy.").arg(number);
    entry.bytesCoveredMB = 25.5;
    entry.aiSource = QStringLiteral("fallback");
    return entry;
}

LabStoryEntry withChart(LabStoryEntry entry)
{
    entry.chartPNGBase64 = QStringLiteral(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
    return entry;
}

QList<LabStoryEntry> withoutCharts(QList<LabStoryEntry> entries)
{
    for (LabStoryEntry& entry : entries)
        entry.chartPNGBase64.reset();
    return entries;
}

QByteArray lineOf(const LabStoryEntry& entry)
{
    return QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact) + '\n';
}

class LabStoryFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // A store on the chapter file, once its load has finished.
    std::unique_ptr<LabStoryStore> loadedStore()
    {
        auto store = std::make_unique<LabStoryStore>(m_path);
        QSignalSpy loaded(store.get(), &LabStoryStore::entriesChanged);
        EXPECT_TRUE(loaded.wait(10000));
        return store;
    }

    QTemporaryDir m_root;
    QString m_folder = m_root.filePath(QStringLiteral("data/ORIV-Danth"));
    QString m_path = m_folder + QStringLiteral("/lab-story.jsonl");
};

TEST(LabStoryStorePath, LivesInTheUsersDataFolder)
{
    ScopedEnvironmentVariable data("XDG_DATA_HOME", QByteArray("/tmp/kestrov-data-home"));
    EXPECT_EQ(LabStoryStore::defaultFilePath(), u"/tmp/kestrov-data-home/ORIV-Danth/lab-story.jsonl");
}

TEST_F(LabStoryFile, FirstStartMakesAPrivateFolderAndTheFirstAppendTheFile)
{
    auto store = loadedStore();
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_EQ(store->filePath(), m_path);
    EXPECT_TRUE(QFileInfo(m_folder).isDir());
    EXPECT_EQ(QFileInfo(m_folder).permissions() & test::groupOrOthers, QFile::Permissions());
    EXPECT_FALSE(QFileInfo::exists(m_path));

    store->append(chapter(1));
    EXPECT_EQ(test::readAll(m_path), lineOf(chapter(1)));
    EXPECT_EQ(QFileInfo(m_path).permissions() & test::groupOrOthers, QFile::Permissions());
    EXPECT_EQ(store->entries(), QList<LabStoryEntry>{chapter(1)});
}

TEST_F(LabStoryFile, LoadsTheLast500ReadableLinesOldestFirst)
{
    QByteArray file;
    QList<LabStoryEntry> written;
    for (int n = 1; n <= 800; ++n) {
        written << (n % 7 == 0 ? withChart(chapter(n)) : chapter(n));
        file += lineOf(written.last());
        if (n == 650) {
            // The four kinds of unreadable line, and blank lines, among the kept chapters.
            QJsonObject noSource = chapter(9001).toJson();
            noSource.remove(QLatin1StringView("aiSource"));
            QJsonObject unknownKind = chapter(9002).toJson();
            unknownKind.insert(QLatin1StringView("kind"), QStringLiteral("milestone"));
            QJsonObject fraction = chapter(9003).toJson();
            fraction.insert(QLatin1StringView("timestamp"), QStringLiteral("2025-03-04T10:15:30.5Z"));
            file += "{\"id\": broken json\n\n";
            file += QJsonDocument(noSource).toJson(QJsonDocument::Compact) + "\n\n\n";
            file += QJsonDocument(unknownKind).toJson(QJsonDocument::Compact) + '\n';
            file += QJsonDocument(fraction).toJson(QJsonDocument::Compact) + '\n';
        }
    }
    ASSERT_TRUE(test::writeFile(m_path, file));

    auto store = loadedStore();
    EXPECT_EQ(store->entries(), withoutCharts(written.mid(300)));
    EXPECT_EQ(LabStoryStore::loadEntries(m_path, 2), withoutCharts(written.mid(798)));
    EXPECT_TRUE(LabStoryStore::loadEntries(m_root.filePath(QStringLiteral("missing.jsonl")), 500).isEmpty());
}

TEST_F(LabStoryFile, KeepsThe500NewestInMemoryAndEveryLineInTheFile)
{
    auto store = loadedStore();
    QSignalSpy changed(store.get(), &LabStoryStore::entriesChanged);
    for (int n = 1; n <= 501; ++n)
        store->append(chapter(n));
    EXPECT_EQ(changed.size(), 501);
    ASSERT_EQ(store->entries().size(), 500);
    EXPECT_EQ(store->entries().first(), chapter(2));
    EXPECT_EQ(store->entries().last(), chapter(501));
    EXPECT_EQ(test::readAll(m_path).count('\n'), 501);
}

TEST_F(LabStoryFile, ChartImagesStayInTheFileOnly)
{
    auto store = loadedStore();
    LabStoryEntry plain = chapter(2);
    plain.bytesCoveredMB.reset();
    store->append(withChart(chapter(1)));
    store->append(plain);
    EXPECT_EQ(store->entries(), (QList<LabStoryEntry>{chapter(1), plain}));
    EXPECT_EQ(test::readAll(m_path), lineOf(withChart(chapter(1))) + lineOf(plain));
    EXPECT_FALSE(lineOf(plain).contains("bytesCoveredMB"));

    store.reset();
    EXPECT_EQ(loadedStore()->entries(), (QList<LabStoryEntry>{chapter(1), plain}));
}

// A chapter file of `length` bytes that ends with a line feed and takes no room on disk.
[[nodiscard]] bool presize(const QString& path, qint64 length)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(length) && file.seek(length - 1)
        && file.putChar('\n');
}

TEST_F(LabStoryFile, MovesTheFileAsideOnlyPast50MiB)
{
    constexpr qint64 fiftyMiB = 52'428'800;
    const QString movedAside = m_path + QStringLiteral(".1");
    auto store = loadedStore();

    ASSERT_TRUE(presize(m_path, fiftyMiB - lineOf(chapter(1)).size()));
    store->append(chapter(1));
    EXPECT_EQ(QFileInfo(m_path).size(), fiftyMiB);
    EXPECT_FALSE(QFileInfo::exists(movedAside));

    store->append(chapter(2));
    EXPECT_EQ(QFileInfo(m_path).size(), 0);
    EXPECT_EQ(QFileInfo(movedAside).size(), fiftyMiB + lineOf(chapter(2)).size());
    EXPECT_EQ(LabStoryStore::loadEntries(movedAside, 2), (QList<LabStoryEntry>{chapter(1), chapter(2)}));
    EXPECT_EQ(store->entries(), (QList<LabStoryEntry>{chapter(1), chapter(2)}));
    EXPECT_TRUE(loadedStore()->entries().isEmpty());

    // The next rotation replaces the moved-aside file.
    ASSERT_TRUE(presize(m_path, fiftyMiB));
    store->append(chapter(3));
    EXPECT_EQ(QFileInfo(m_path).size(), 0);
    EXPECT_EQ(QFileInfo(movedAside).size(), fiftyMiB + lineOf(chapter(3)).size());
    EXPECT_EQ(LabStoryStore::loadEntries(movedAside, 500), QList<LabStoryEntry>{chapter(3)});
}

TEST_F(LabStoryFile, ATornLastLineDoesNotSwallowTheNextChapter)
{
    const QByteArray torn = lineOf(chapter(3)).first(40);
    ASSERT_TRUE(test::writeFile(m_path, lineOf(chapter(1)) + lineOf(chapter(2)) + torn));
    auto store = loadedStore();
    EXPECT_EQ(store->entries(), (QList<LabStoryEntry>{chapter(1), chapter(2)}));

    store->append(chapter(4));
    EXPECT_EQ(test::readAll(m_path), lineOf(chapter(1)) + lineOf(chapter(2)) + torn + '\n' + lineOf(chapter(4)));
    EXPECT_EQ(loadedStore()->entries(), (QList<LabStoryEntry>{chapter(1), chapter(2), chapter(4)}));
}

// Lets the file grow by at most `bytes` more while it lives, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

TEST_F(LabStoryFile, AFailedWriteIsLoggedAndUndone)
{
    auto store = loadedStore();
    store->append(chapter(1));
    const QByteArray before = test::readAll(m_path);
    {
        const CapturedMessages log;
        const FileSizeLimit limit(static_cast<rlim_t>(before.size() + 25));
        ASSERT_TRUE(limit.active());
        store->append(chapter(2));
        ASSERT_EQ(log.messages("kestrov.store").size(), 1);
        EXPECT_TRUE(log.messages().first().text.startsWith(u"[LabStoryStore] persist failed: "))
            << log.messages().first().text.toStdString();
    }
    EXPECT_EQ(test::readAll(m_path), before);
    EXPECT_EQ(store->entries(), (QList<LabStoryEntry>{chapter(1), chapter(2)}));

    store->append(chapter(3));
    EXPECT_EQ(loadedStore()->entries(), (QList<LabStoryEntry>{chapter(1), chapter(3)}));
}

TEST_F(LabStoryFile, AnUnwritableFolderLogsEveryAppendAndKeepsTheChapters)
{
    ASSERT_TRUE(test::writeFile(m_root.filePath(QStringLiteral("plain-file")), "x"));
    m_path = m_root.filePath(QStringLiteral("plain-file/ORIV-Danth/lab-story.jsonl"));
    auto store = loadedStore();
    const CapturedMessages log;
    store->append(chapter(1));
    store->append(chapter(2));
    EXPECT_EQ(log.messages("kestrov.store").size(), 2);
    EXPECT_EQ(store->entries().size(), 2);
}

TEST_F(LabStoryFile, AChapterAppendedWhileTheLoadRunsIsKeptOnce)
{
    ASSERT_TRUE(test::writeFile(m_path, lineOf(chapter(1)) + lineOf(chapter(2))));
    LabStoryStore store(m_path);
    QSignalSpy changed(&store, &LabStoryStore::entriesChanged);
    // The load may read the file before or after this line is written: either way the chapter stays.
    store.append(chapter(3));
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(store.entries(), (QList<LabStoryEntry>{chapter(1), chapter(2), chapter(3)}));
}

// A pipe or a link at the chapter file's place: the load gives nothing at once with one log line, each append logs
// its failure, and nothing is written through the link or into the pipe.
TEST_F(LabStoryFile, APipeOrALinkIsNeitherReadNorWrittenThrough)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere.jsonl"));
    ASSERT_TRUE(test::writeFile(elsewhere, lineOf(chapter(1))));
    const auto makePipe = [&] { return ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0; };
    const auto linkTo = [&](const QString& target) { return [&, target] { return QFile::link(target, m_path); }; };
    for (const auto& [name, make] : {std::pair<const char*, std::function<bool()>>{"pipe", makePipe},
                                     {"link to /dev/zero", linkTo(QStringLiteral("/dev/zero"))},
                                     {"link to a chapter file", linkTo(elsewhere)}}) {
        ASSERT_TRUE(make()) << name;
        {
            const CapturedMessages log;
            auto store = loadedStore();
            EXPECT_TRUE(store->entries().isEmpty()) << name;
            ASSERT_EQ(log.messages("kestrov.store").size(), 1) << name;
            EXPECT_TRUE(log.messages().first().text.startsWith(QStringLiteral("[LabStoryStore] not loaded: ") + m_path))
                << log.messages().first().text.toStdString();

            store->append(chapter(2));
            ASSERT_EQ(log.messages("kestrov.store").size(), 2) << name;
            EXPECT_TRUE(
                log.messages().last().text.startsWith(QStringLiteral("[LabStoryStore] persist failed: ") + m_path))
                << log.messages().last().text.toStdString();
            EXPECT_EQ(store->entries(), QList<LabStoryEntry>{chapter(2)}) << name;
        }
        // Lets a reader stuck on the pipe go, should there be one.
        if (const int writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close(writer);
        const QFileInfo left(m_path);
        EXPECT_TRUE(left.isSymLink() || !left.isFile()) << name << ": left as it was";
        ASSERT_TRUE(QFile::remove(m_path)) << name;
    }
    EXPECT_EQ(test::readAll(elsewhere), lineOf(chapter(1)));
}

TEST(LabStoryStoreMerge, KeepsLoadedThenUnreadAppendsWithinTheCap)
{
    const LabStoryEntry a = chapter(1), b = chapter(2), c = chapter(3);
    EXPECT_EQ(LabStoryStore::mergedEntries({a, b}, {b, c}, 500), (QList<LabStoryEntry>{a, b, c}));
    EXPECT_EQ(LabStoryStore::mergedEntries({}, {c, a}, 500), (QList<LabStoryEntry>{c, a}));
    EXPECT_EQ(LabStoryStore::mergedEntries({a, b}, {}, 500), (QList<LabStoryEntry>{a, b}));
    EXPECT_EQ(LabStoryStore::mergedEntries({a, b}, {c}, 2), (QList<LabStoryEntry>{b, c}));
}

} // namespace
