// The geolocation cache file at the program's data folder: opened only as a regular file of its own, and kept
// aside rather than lost when it does not decode.
#include "triage/geo/GeoCacheFile.h"

#include "CapturedMessages.h"
#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace kestrov;
using kestrov::test::CapturedMessages;

namespace {

class GeoCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(data.isValid()); }

    static GeoCacheEntries oneEntry()
    {
        const QDateTime at = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        return {{QStringLiteral("203.0.113.7"),
                 {ResolvedGeo{52.37, 4.89, QStringLiteral("NL"), QStringLiteral("Netherlands"), std::nullopt,
                              QStringLiteral("ip-api"), at},
                  at}}};
    }

    QTemporaryDir data;
    test::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", data.path().toLocal8Bit()};
};

TEST_F(GeoCacheFileTest, AFileThatDoesNotDecodeIsMovedAsideNotDeleted)
{
    const QString path = GeoCacheFile::path();
    ASSERT_TRUE(test::writeFile(path, R"({"schema": 2, "entries": {"203.0.113.7": {"geo": 1}}})"));
    const CapturedMessages log;

    EXPECT_EQ(GeoCacheFile::load(), std::nullopt);

    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(test::readAll(path + QStringLiteral(".unreadable")),
              R"({"schema": 2, "entries": {"203.0.113.7": {"geo": 1}}})");
    ASSERT_EQ(log.messages("kestrov.store").size(), 1);
    EXPECT_TRUE(log.messages().first().text.startsWith(u"[IPGeoEnricher] "))
        << log.messages().first().text.toStdString();

    GeoCacheFile::save(oneEntry());
    EXPECT_EQ(GeoCacheFile::load(), oneEntry()) << "the next save starts a file afresh";
}

// A pipe, or a link to an endless device or to another file: read as none at once with one log line, left as it
// is, and never written through.
TEST_F(GeoCacheFileTest, APipeOrALinkIsNeitherReadNorWrittenThrough)
{
    const QString path = GeoCacheFile::path();
    const QString elsewhere = data.filePath(QStringLiteral("elsewhere.json"));
    const QByteArray other = GeoCacheFile::encode(oneEntry());
    ASSERT_TRUE(test::writeFile(elsewhere, other));
    const auto makePipe = [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
    const auto linkTo = [&](const QString& target) { return [&, target] { return QFile::link(target, path); }; };
    for (const auto& [name, make] : {std::pair<const char*, std::function<bool()>>{"pipe", makePipe},
                                     {"link to /dev/zero", linkTo(QStringLiteral("/dev/zero"))},
                                     {"link to a cache file", linkTo(elsewhere)}}) {
        ASSERT_TRUE(make()) << name;
        const CapturedMessages log;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(GeoCacheFile::load(), std::nullopt) << name;
        EXPECT_LT(clock.elapsed(), 5000) << name;
        ASSERT_EQ(log.messages("kestrov.store").size(), 1) << name;
        EXPECT_TRUE(log.messages().first().text.startsWith(u"[IPGeoEnricher] The geolocation cache was not read: "))
            << log.messages().first().text.toStdString();

        GeoCacheFile::save({});
        const QFileInfo left(path);
        EXPECT_TRUE(left.isSymLink() || !left.isFile()) << name << ": left as it was";
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".unreadable"))) << name;
        ASSERT_TRUE(QFile::remove(path)) << name;
    }
    EXPECT_EQ(test::readAll(elsewhere), other);
}

} // namespace
