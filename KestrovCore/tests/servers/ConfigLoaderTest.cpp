#include "TestFiles.h"

#include "servers/ConfigLoader.h"

#include "model/StableID.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrov;
using kestrov::test::groupOrOthers;
using kestrov::test::readAll;
using kestrov::test::writeFile;

namespace {

ServerConfig server(const char* name, const char* host)
{
    ServerConfig s;
    s.id = QUuid::createUuid();
    s.name = QString::fromUtf8(name);
    s.host = QString::fromUtf8(host);
    return s;
}

QStringList names(const QList<ServerConfig>& servers)
{
    QStringList out;
    for (const ServerConfig& s : servers)
        out << s.name;
    return out;
}

// Every test runs against a fresh home folder, as the program would see it.
class ServerListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        path = ConfigLoader::defaultURL();
    }

    QString folder() const { return m_home.filePath(QStringLiteral(".kestrov")); }

    QString path;

private:
    test::TemporaryHome m_home;
};

TEST_F(ServerListFile, LivesInTheHomeFolder)
{
    EXPECT_EQ(path, QDir::homePath() + QStringLiteral("/.kestrov/servers.json"));
    EXPECT_TRUE(path.startsWith(folder()));
}

TEST_F(ServerListFile, MissingFileIsAnEmptyListAndStaysMissing)
{
    const auto servers = ConfigLoader::load(path);
    ASSERT_TRUE(servers) << servers.error().toStdString();
    EXPECT_TRUE(servers->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(ServerListFile, HandWrittenEntryKeepsItsDerivedIDAcrossReadsAndGetsItWrittenOut)
{
    ASSERT_TRUE(writeFile(
        path, R"([{"name": "gpu-a", "host": "gpu-a.lab"}, {"name": "gpu-b", "host": "gpu-b.lab", "port": 2222}])"));
    const auto first = ConfigLoader::load(path);
    const auto second = ConfigLoader::load(path);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), 2);
    EXPECT_EQ(first->at(0).id,
              StableID::uuid(QStringLiteral("server:") + AccountName::current() + QStringLiteral("@gpu-a.lab:22")));
    EXPECT_EQ(first->at(1).id,
              StableID::uuid(QStringLiteral("server:") + AccountName::current() + QStringLiteral("@gpu-b.lab:2222")));
    EXPECT_EQ(*first, *second);

    // Removing an id that is not listed rewrites the same list, now with the ids written out.
    const auto kept = ConfigLoader::remove(QUuid::createUuid(), path);
    ASSERT_TRUE(kept) << kept.error().toStdString();
    EXPECT_EQ(*kept, *first);
    const QJsonArray written = QJsonDocument::fromJson(readAll(path)).array();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.at(0).toObject().value(u"id").toString(),
              first->at(0).id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(*ConfigLoader::load(path), *first);
}

TEST_F(ServerListFile, SavedListReadsBackEqualFromPrettySortedPrivateFile)
{
    ServerConfig full = server("gpu-a", "gpu-a.lab");
    full.password = QString();
    full.logPaths = {QStringLiteral("/runs/a/train.log")};
    full.wildProcessCPUThreshold = 812.75;
    const QList<ServerConfig> servers{full, server("gpu-b", "gpu-b.lab")};
    ASSERT_TRUE(ConfigLoader::save(servers, path));

    EXPECT_EQ(*ConfigLoader::load(path), servers);
    EXPECT_FALSE(QFileInfo(path).permissions() & groupOrOthers);
    EXPECT_FALSE(QFileInfo(folder()).permissions() & groupOrOthers);

    // Pretty-printed, and every object's keys in sorted order.
    const QString text = QString::fromUtf8(readAll(path));
    EXPECT_TRUE(text.startsWith(u"[\n"));
    static const QRegularExpression key(QStringLiteral("^ {8}\"([A-Za-z]+)\":"), QRegularExpression::MultilineOption);
    QStringList keys;
    for (auto it = key.globalMatch(text); it.hasNext();)
        keys << it.next().captured(1);
    ASSERT_EQ(keys.size(), 31 + 30); // the second record has no password key
    const QStringList firstRecord = keys.mid(0, 31);
    QStringList sorted = firstRecord;
    sorted.sort();
    EXPECT_EQ(firstRecord, sorted);
    EXPECT_TRUE(firstRecord.contains(u"password"));
    EXPECT_FALSE(keys.mid(31).contains(u"password"));
}

TEST_F(ServerListFile, SaveNarrowsAWidenedFileModeAgain)
{
    ASSERT_TRUE(ConfigLoader::save({server("a", "h")}, path));
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(ConfigLoader::upsert(server("b", "h"), path));
    EXPECT_EQ(QFileInfo(path).permissions() & (groupOrOthers | QFile::ReadOwner | QFile::WriteOwner),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ServerListFile, UpsertReplacesInPlaceOrAppends)
{
    const ServerConfig a = server("a", "a.lab");
    ServerConfig b = server("b", "b.lab");
    const ServerConfig c = server("c", "c.lab");
    ASSERT_TRUE(ConfigLoader::upsert(a, path));
    ASSERT_TRUE(ConfigLoader::upsert(b, path));
    ASSERT_TRUE(ConfigLoader::upsert(c, path));

    b.name = QStringLiteral("b renamed");
    b.port = 2200;
    const auto after = ConfigLoader::upsert(b, path);
    ASSERT_TRUE(after);
    EXPECT_EQ(names(*after), (QStringList{"a", "b renamed", "c"}));
    EXPECT_EQ(after->at(1), b);
    EXPECT_EQ(*ConfigLoader::load(path), *after);
}

TEST_F(ServerListFile, RemoveDropsEveryEntryWithTheID)
{
    const ServerConfig a = server("a", "a.lab");
    ServerConfig twin = server("twin", "t.lab");
    twin.id = a.id;
    ASSERT_TRUE(ConfigLoader::save({a, server("b", "b.lab"), twin}, path));
    const auto after = ConfigLoader::remove(a.id, path);
    ASSERT_TRUE(after);
    EXPECT_EQ(names(*after), QStringList{"b"});
    EXPECT_EQ(*ConfigLoader::load(path), *after);
}

TEST_F(ServerListFile, UpsertAndRemoveCreateAMissingFile)
{
    ASSERT_TRUE(ConfigLoader::remove(QUuid::createUuid(), path));
    EXPECT_EQ(QJsonDocument::fromJson(readAll(path)).array().size(), 0);
    EXPECT_FALSE(QFileInfo(folder()).permissions() & groupOrOthers);
}

class DamagedServerList : public ServerListFile, public ::testing::WithParamInterface<const char*> { };

TEST_P(DamagedServerList, FailsToLoadAndIsNeverOverwritten)
{
    const QByteArray damaged(GetParam());
    ASSERT_TRUE(writeFile(path, damaged));

    const auto loaded = ConfigLoader::load(path);
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().contains(path)) << loaded.error().toStdString();

    const auto saved = ConfigLoader::save({server("a", "h")}, path);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().startsWith(u"Not saved, to keep the existing file: ")) << saved.error().toStdString();
    EXPECT_FALSE(ConfigLoader::upsert(server("a", "h"), path));
    EXPECT_FALSE(ConfigLoader::remove(QUuid::createUuid(), path));
    EXPECT_TRUE(ConfigLoader::writeExampleIfMissing(path));
    EXPECT_EQ(readAll(path), damaged);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         DamagedServerList,
                         ::testing::Values("",
                                           "[",
                                           "{\"name\": \"a\", \"host\": \"h\"}",
                                           "[1]",
                                           "[{\"name\": \"a\", \"host\": \"h\"}, {\"name\": \"b\"}]",
                                           "[{\"name\": \"a\", \"host\": \"h\", \"port\": \"22\"}]",
                                           "[{\"name\": \"a\", \"host\": \"h\", \"tags\": [\"x\", null]}]",
                                           "[{\"name\": \"a\", \"host\": \"h\xff\"}]"));

// What can stand at the path besides a list: each fails every call at once with the path and what
// is wrong, and is left as it was.
struct SpecialFileCase {
    const char* name;
    // Makes the thing at `path`; `folder` is a scratch folder beside it. False when it cannot.
    bool (*make)(const QString& path, const QString& folder);
    const char* reason;
};

void PrintTo(const SpecialFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpecialServerList : public ServerListFile, public ::testing::WithParamInterface<SpecialFileCase> { };

TEST_P(SpecialServerList, FailsAtOnceAndIsLeftAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(GetParam().make(path, folder()));
    const QFileInfo before(path);

    QElapsedTimer clock;
    clock.start();
    const auto loaded = ConfigLoader::load(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), path + u' ' + QLatin1String(GetParam().reason));
    EXPECT_FALSE(ConfigLoader::save({server("a", "h")}, path));
    EXPECT_FALSE(ConfigLoader::upsert(server("a", "h"), path));
    EXPECT_FALSE(ConfigLoader::remove(QUuid::createUuid(), path));
    EXPECT_LT(clock.elapsed(), 5000);

    const QFileInfo after(path);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
    EXPECT_EQ(after.size(), before.size());
}

const char notRegularReason[] = "is not a regular file (a folder, pipe, socket or device); it was not read";

INSTANTIATE_TEST_SUITE_P(Cases,
                         SpecialServerList,
                         ::testing::Values(SpecialFileCase{"pipe",
                                                           [](const QString& path, const QString&) {
                                                               return ::mkfifo(QFile::encodeName(path).constData(),
                                                                               0600)
                                                                   == 0;
                                                           },
                                                           notRegularReason},
                                           SpecialFileCase{"linkToDevZero",
                                                           [](const QString& path, const QString&) {
                                                               return QFile::link(QStringLiteral("/dev/zero"), path);
                                                           },
                                                           notRegularReason},
                                           SpecialFileCase{"tooLarge",
                                                           [](const QString& path, const QString&) {
                                                               QFile file(path);
                                                               return file.open(QIODevice::WriteOnly)
                                                                   && file.resize((qint64(8) << 20) + 1);
                                                           },
                                                           "is larger than 8388608 bytes; it was not read"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A list kept elsewhere and linked in is read, but a save never writes through the link: it would
// change whatever file the link leads to.
TEST_F(ServerListFile, ALinkToAListIsReadButNeverWrittenThrough)
{
    const QString elsewhere = folder() + QStringLiteral("/elsewhere.json");
    ASSERT_TRUE(writeFile(elsewhere, "[{\"name\": \"a\", \"host\": \"h\"}]"));
    ASSERT_TRUE(QFile::link(elsewhere, path));

    const auto loaded = ConfigLoader::load(path);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    EXPECT_EQ(names(*loaded), QStringList{QStringLiteral("a")});

    const auto saved = ConfigLoader::upsert(server("b", "h"), path);
    ASSERT_FALSE(saved);
    EXPECT_EQ(
        saved.error(),
        QStringLiteral("Could not write %1: it is a link or not a regular file, and was left as it is").arg(path));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readAll(elsewhere), "[{\"name\": \"a\", \"host\": \"h\"}]");
}

TEST_F(ServerListFile, FolderInPlaceOfTheFileFailsEveryCall)
{
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(ConfigLoader::load(path));
    EXPECT_FALSE(ConfigLoader::save({}, path));
    EXPECT_FALSE(ConfigLoader::upsert(server("a", "h"), path));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(ServerListFile, ExampleIsWrittenOnceInItsOwnKeyOrderAndReadsAsADisabledServer)
{
    ASSERT_TRUE(ConfigLoader::writeExampleIfMissing(path));
    const QByteArray text = readAll(path);
    EXPECT_FALSE(QFileInfo(path).permissions() & groupOrOthers);

    static const QRegularExpression key(QStringLiteral("^    \"([A-Za-z]+)\":"), QRegularExpression::MultilineOption);
    QStringList keys;
    for (auto it = key.globalMatch(QString::fromUtf8(text)); it.hasNext();)
        keys << it.next().captured(1);
    EXPECT_EQ(keys,
              (QStringList{"name",
                           "host",
                           "user",
                           "port",
                           "identityFile",
                           "password",
                           "proxyJump",
                           "sudoEnabled",
                           "sudoPassword",
                           "sudoUsesSSHPassword",
                           "connectTimeoutSeconds",
                           "processLimit",
                           "agentEnabled",
                           "agentPort",
                           "agentCapabilities",
                           "agentSummaryDays",
                           "agentMonitoredUsers",
                           "agentEventDBRoot",
                           "agentEventDBAlertThresholdGB",
                           "agentEventDBAlertEmail",
                           "agentEventDBEmailTemplate",
                           "agentEventDBSMTPHost",
                           "agentEventDBSMTPPort",
                           "agentEventDBSMTPFrom",
                           "agentEventDBSMTPStartTLS",
                           "strictHostKeyChecking",
                           "logPaths",
                           "tags",
                           "isEnabled",
                           "inferenceManagerPath",
                           "inferenceManagerPython"}));
    EXPECT_TRUE(text.contains("\n    \"tags\": [\"h100\", \"lab\"],\n"));

    const auto servers = ConfigLoader::load(path);
    ASSERT_TRUE(servers) << servers.error().toStdString();
    ASSERT_EQ(servers->size(), 1);
    const ServerConfig& example = servers->at(0);
    EXPECT_EQ(example.name, u"gpu-lab-a");
    EXPECT_EQ(example.user, AccountName::current());
    EXPECT_EQ(example.identityFile, QStringLiteral("~/.ssh/id_ed25519"));
    EXPECT_EQ(example.password, QString());
    EXPECT_FALSE(example.proxyJump);
    EXPECT_EQ(
        example.logPaths,
        QList<QString>{QStringLiteral("/home/") + AccountName::current() + QStringLiteral("/runs/latest/train.log")});
    EXPECT_EQ(example.agentEventDBAlertEmail, ServerConfig::defaultAgentEventDBAlertEmail());
    EXPECT_FALSE(example.isEnabled);
    EXPECT_TRUE(example.processAnomalyAlertsEnabled);
    EXPECT_EQ(example.wildProcessMemoryGBThreshold, 96.0);
    EXPECT_EQ(example.id, ServerConfig::derivedID(example.user, example.host, 22));

    // An existing list is left alone.
    ASSERT_TRUE(ConfigLoader::save({server("mine", "h")}, path));
    const QByteArray mine = readAll(path);
    ASSERT_TRUE(ConfigLoader::writeExampleIfMissing(path));
    EXPECT_EQ(readAll(path), mine);
}

} // namespace
