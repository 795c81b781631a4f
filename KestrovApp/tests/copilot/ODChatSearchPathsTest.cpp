// Where the copilot looks for the `claude` tool, and which candidate counts as found.
#include "copilot/ODChatSearchPaths.h"

#include "QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

TEST(ODChatSearchPaths, TheHomesLocalBinComesFirstThenTheSystemFolders)
{
    const QStringList expected{u"/home/ana/.local/bin/claude"_s, u"/opt/homebrew/bin/claude"_s,
                               u"/usr/local/bin/claude"_s, u"/usr/bin/claude"_s};
    EXPECT_EQ(ODChatCLI::searchPaths(u"/home/ana"_s), expected);
    EXPECT_EQ(ODChatCLI::searchPaths(u"/home/ana/"_s), expected);
}

TEST(ODChatSearchPaths, OnlyAnExecutableRegularFileCounts)
{
    QTemporaryDir dir;
    const auto file = [&](const QString& name, QFile::Permissions permissions) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_TRUE(f.setPermissions(permissions));
        return f.fileName();
    };
    const QString missing = dir.filePath(u"missing"_s);
    const QString folder = dir.filePath(u"folder"_s);
    ASSERT_TRUE(QDir().mkpath(folder)); // a folder is executable, yet no tool
    const QString plain = file(u"plain"_s, QFile::ReadOwner | QFile::WriteOwner);
    const QString tool = file(u"tool"_s, QFile::ReadOwner | QFile::ExeOwner);
    const QString link = dir.filePath(u"link"_s);
    ASSERT_TRUE(QFile::link(tool, link));
    const QString dangling = dir.filePath(u"dangling"_s);
    ASSERT_TRUE(QFile::link(missing, dangling));

    EXPECT_EQ(ODChatCLI::firstExecutable({missing, folder, plain, dangling, tool, link}), tool);
    EXPECT_EQ(ODChatCLI::firstExecutable({link, tool}), link) << "a link to a tool is the tool";
    EXPECT_EQ(ODChatCLI::firstExecutable({missing, folder, plain, dangling}), std::nullopt);
    EXPECT_EQ(ODChatCLI::firstExecutable({}), std::nullopt);
}

} // namespace
} // namespace kestrov
