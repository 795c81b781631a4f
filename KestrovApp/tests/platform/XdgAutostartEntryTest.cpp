// The login item as an autostart desktop entry: the Exec line keeps each argument whole, and the entry is written,
// read and removed as the desktop reads it.
#include "QtPrinting.h"

#include "platform/XdgAutostartEntry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct ExecCase {
    const char* name;
    QStringList command;
    QString expected;
};

class XdgAutostartExecTable : public ::testing::TestWithParam<ExecCase> { };

TEST_P(XdgAutostartExecTable, QuotesPerTheDesktopEntryRules)
{
    EXPECT_EQ(XdgAutostartEntry::execValue(GetParam().command), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    XdgAutostartExecTable,
    ::testing::Values(ExecCase{"plainPath", {u"/usr/bin/kestrov"_s}, u"/usr/bin/kestrov"_s},
                      ExecCase{"blank", {u"/opt/ORIV Danth/kestrov"_s}, u"\"/opt/ORIV Danth/kestrov\""_s},
                      // Inside the quotes '"', '`' and '$' take a backslash; the backslash of the quoting and a
                      // backslash of the path are then doubled as a string value escapes them.
                      ExecCase{"shellCharacters", {u"/opt/a\"b`c$d/k"_s}, u"\"/opt/a\\\\\"b\\\\`c\\\\$d/k\""_s},
                      ExecCase{"backslash", {u"/opt/a\\b"_s}, u"\"/opt/a\\\\\\\\b\""_s},
                      ExecCase{"singleQuote", {u"/home/o'neil/kestrov"_s}, u"\"/home/o'neil/kestrov\""_s},
                      // A percent sign is no field code.
                      ExecCase{"percent", {u"/opt/100%/kestrov"_s}, u"/opt/100%%/kestrov"_s},
                      ExecCase{"arguments", {u"/usr/bin/kestrov"_s, u"--x y"_s}, u"/usr/bin/kestrov \"--x y\""_s}),
    [](const auto& info) { return std::string(info.param.name); });

class XdgAutostartEntryFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    XdgAutostartEntry entry{dir.filePath(u"config/autostart"_s), {u"/opt/ORIV Danth/kestrov"_s}};
};

TEST_F(XdgAutostartEntryFiles, EnableWritesTheEntryAndDisableRemovesIt)
{
    EXPECT_FALSE(entry.isEnabled());
    ASSERT_TRUE(entry.enable());
    EXPECT_TRUE(entry.isEnabled());
    QFile file(entry.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/ORIV Danth/kestrov\"\n")) << text.constData();
    file.close();

    ASSERT_TRUE(entry.disable());
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_FALSE(QFile::exists(entry.path()));
    EXPECT_TRUE(entry.disable()) << "disabling what is not there succeeds";
}

TEST_F(XdgAutostartEntryFiles, AnEntryThatHidesItselfIsNotEnabled)
{
    ASSERT_TRUE(entry.enable());
    QFile file(entry.path());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    EXPECT_FALSE(entry.isEnabled());
}

TEST_F(XdgAutostartEntryFiles, AFolderThatCannotBeMadeIsAnError)
{
    QFile blocker(dir.filePath(u"config"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto enabled = entry.enable();
    ASSERT_FALSE(enabled);
    EXPECT_TRUE(enabled.error().contains(u"autostart"_s)) << qPrintable(enabled.error());
    EXPECT_FALSE(entry.isEnabled());
}

} // namespace
