#include "ssh/PrivateTempFolder.h"
#include "ssh/ExpandedHomePath.h"

#include "support/RunnerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::modeOf;
using kestrov::test::ScopedEnvironmentVariable;
using FolderAnswer = std::expected<QString, QString>;

namespace {

constexpr QFile::Permissions ownerReadWrite = QFile::ReadOwner | QFile::WriteOwner;

class PrivateTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_runtime.isValid()); }

    QString runtimeFolder() const { return m_runtime.path() + QStringLiteral("/kestrov"); }

    QTemporaryDir m_runtime;
    ScopedEnvironmentVariable m_variable{"XDG_RUNTIME_DIR", m_runtime.path().toUtf8()};
};

TEST_F(PrivateTempFolderTest, IsMadeInTheRuntimeFolderOnlyForTheUser)
{
    EXPECT_EQ(PrivateTempFolder::path(), FolderAnswer(runtimeFolder()));
    EXPECT_EQ(modeOf(runtimeFolder()), 0700);
}

TEST_F(PrivateTempFolderTest, AnExistingFolderOpenToOthersIsClosed)
{
    ASSERT_TRUE(QDir().mkdir(runtimeFolder()));
    ASSERT_TRUE(QFile::setPermissions(
        runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    EXPECT_EQ(PrivateTempFolder::path(), FolderAnswer(runtimeFolder()));
    EXPECT_EQ(modeOf(runtimeFolder()), 0700);
}

TEST_F(PrivateTempFolderTest, ALinkInItsPlaceIsRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), runtimeFolder()));
    const auto folder = PrivateTempFolder::path();
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), runtimeFolder() + QStringLiteral(" is not a folder"));
    EXPECT_FALSE(PrivateTempFolder::createFile(QStringLiteral("x.log"), ownerReadWrite));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(PrivateTempFolderTest, WithoutARuntimeFolderAPrivateFolderOfTheProcessIsUsed)
{
    for (const std::optional<QByteArray>& runtime :
         {std::optional<QByteArray>(), std::optional<QByteArray>("relative")}) {
        ScopedEnvironmentVariable variable("XDG_RUNTIME_DIR", runtime);
        const auto folder = PrivateTempFolder::path();
        ASSERT_TRUE(folder) << folder.error().toStdString();
        EXPECT_TRUE(folder->startsWith(QDir::tempPath() + QStringLiteral("/kestrov-"))) << folder->toStdString();
        EXPECT_EQ(modeOf(*folder), 0700);
        EXPECT_EQ(PrivateTempFolder::path(), folder) << "one folder per process";
    }
}

TEST_F(PrivateTempFolderTest, FilesAreCreatedExclusivelyWithTheGivenMode)
{
    const auto file = PrivateTempFolder::writeFile(QStringLiteral("a.log"), "first", ownerReadWrite);
    ASSERT_TRUE(file) << file.error().toStdString();
    EXPECT_EQ(*file, runtimeFolder() + QStringLiteral("/a.log"));
    EXPECT_EQ(modeOf(*file), 0600);

    // A file or a link of that name is never opened: neither it nor the link's target changes.
    EXPECT_FALSE(PrivateTempFolder::createFile(QStringLiteral("a.log"), ownerReadWrite));
    const QString target = m_runtime.path() + QStringLiteral("/target");
    ASSERT_TRUE(QFile::link(target, runtimeFolder() + QStringLiteral("/b.log")));
    EXPECT_FALSE(PrivateTempFolder::createFile(QStringLiteral("b.log"), ownerReadWrite));
    EXPECT_FALSE(QFile::exists(target));
    QFile kept(*file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "first");
}

struct HomeCase {
    const char* path;
    const char* expected; // "{home}" stands for the home folder
};

class ExpandedHomePathTest : public ::testing::TestWithParam<HomeCase> { };

TEST_P(ExpandedHomePathTest, ExpandsOnlyTheUsersOwnTilde)
{
    ScopedEnvironmentVariable home("HOME", "/home/alice");
    EXPECT_EQ(expandedHomePath(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().expected).replace(QStringLiteral("{home}"), QStringLiteral("/home/alice")));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ExpandedHomePathTest,
                         ::testing::Values(HomeCase{"~", "{home}"},
                                           HomeCase{"~/", "{home}/"},
                                           HomeCase{"~/.ssh/id_ed25519", "{home}/.ssh/id_ed25519"},
                                           HomeCase{"~bob/.ssh/key", "~bob/.ssh/key"},
                                           HomeCase{"/etc/ssh/key", "/etc/ssh/key"},
                                           HomeCase{"keys/~/x", "keys/~/x"},
                                           HomeCase{"", ""}));

} // namespace
