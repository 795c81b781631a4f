#include "TestFiles.h"

#include "io/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::groupOrOthers;
using kestrov::test::readAll;
using kestrov::test::writeFile;

namespace {

TEST(PrivateFile, CreatesOwnerOnlyFoldersAndFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.filePath(QStringLiteral("home/.kestrov/latest.json"));
    ASSERT_TRUE(PrivateFile::writeAtomically(path, "one"));
    EXPECT_EQ(readAll(path), "one");
    EXPECT_FALSE(QFileInfo(path).permissions() & groupOrOthers);
    EXPECT_TRUE(QFileInfo(path).permissions() & QFile::ReadOwner);
    const auto folder = QFileInfo(tmp.filePath(QStringLiteral("home/.kestrov"))).permissions();
    EXPECT_FALSE(folder & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther));

    // A wider mode on an existing file is narrowed again on the next write.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_TRUE(PrivateFile::writeAtomically(path, "two"));
    EXPECT_EQ(readAll(path), "two");
    EXPECT_FALSE(QFileInfo(path).permissions() & QFile::ReadOther);
}

TEST(PrivateFile, ParentThatIsAFileFailsAndLeavesOldContent)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString blocker = tmp.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(writeFile(blocker, "keep me"));
    const auto result = PrivateFile::writeAtomically(blocker + QStringLiteral("/latest.json"), "new");
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_EQ(readAll(blocker), "keep me");
}

} // namespace
