// The login item as an autostart desktop entry: the Exec line keeps each argument whole, and the entry is written,
// read and removed as the desktop reads it.
#include "QtPrinting.h"

#include "platform/XdgAutostartEntry.h"
#include "support/ChildScripts.h"

#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// An installed program (an executable file in a folder with a blank) and its entry.
class XdgAutostartEntryFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::writeScript(program, "exit 0")); }

    QTemporaryDir dir;
    const QString program = dir.filePath(u"ORIV Danth/kestrov"_s);
    XdgAutostartEntry entry{dir.filePath(u"config/autostart"_s), {program}};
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
    EXPECT_TRUE(text.contains("\nExec=\"" + program.toUtf8() + "\"\n")) << text.constData();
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

// A named pipe where the entry should be: it is not read (a read would wait for a writer for ever) and the
// program is not started at login; switching on replaces it with a real entry.
TEST_F(XdgAutostartEntryFiles, APipeInPlaceOfTheEntryIsNeitherReadNorEnabled)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"config/autostart"_s)));
    const QByteArray pipe = QFile::encodeName(entry.path());
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    std::future<bool> enabled = std::async(std::launch::async, [&] { return entry.isEnabled(); });
    const bool answered = enabled.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!answered) {
        // Lets a reader that waits on the pipe go: a writer that comes and goes gives it the end.
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_TRUE(answered) << "reading the entry waited on the pipe";
    EXPECT_FALSE(enabled.get());

    ASSERT_TRUE(entry.enable());
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_TRUE(QFileInfo(entry.path()).isFile());
}

// Only an entry the desktop would run counts as on.
TEST_F(XdgAutostartEntryFiles, OnlyAnEntryTheDesktopRunsIsEnabled)
{
    const struct {
        const char* name;
        QByteArray entry;
        bool enabled;
    } cases[] = {
        {"written here", XdgAutostartEntry::contents({program}), true},
        {"empty Exec", "[Desktop Entry]\nType=Application\nExec=\n", false},
        {"empty quoted Exec", "[Desktop Entry]\nType=Application\nExec=\"\"\n", false},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=ORIV Danth\n", false},
        {"Exec in another group", "[Desktop Action x]\nExec=/bin/true\n[Desktop Entry]\nType=Application\n", false},
        {"hidden", XdgAutostartEntry::contents({program}) + "Hidden=true\n", false},
        {"larger than an entry",
         XdgAutostartEntry::contents({program}) + QByteArray(XdgAutostartEntry::entryLimit, '#'), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test::writeFile(entry.path(), c.entry));
        EXPECT_EQ(entry.isEnabled(), c.enabled) << c.name;
    }
    ASSERT_TRUE(QFile::remove(entry.path()));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, entry.path()));
    EXPECT_FALSE(entry.isEnabled()) << "a link to a device";
}

// A command whose program the desktop could not start is refused with the reason, and nothing is written.
TEST_F(XdgAutostartEntryFiles, AProgramThatCannotRunIsRefused)
{
    ASSERT_TRUE(test::writeFile(dir.filePath(u"plain"_s), "not a program"));
    const struct {
        QString program;
        QString reason;
    } cases[] = {
        {u""_s, u"the program to start at login has no absolute path (\"\")"_s},
        {u"kestrov"_s, u"the program to start at login has no absolute path (\"kestrov\")"_s},
        {dir.filePath(u"missing"_s),
         dir.filePath(u"missing"_s) + u" is no executable file, so the desktop could not start it at login"_s},
        {dir.filePath(u"plain"_s),
         dir.filePath(u"plain"_s) + u" is no executable file, so the desktop could not start it at login"_s},
        {dir.path(), dir.path() + u" is no executable file, so the desktop could not start it at login"_s},
    };
    for (const auto& c : cases) {
        XdgAutostartEntry refused(dir.filePath(u"config/autostart"_s), {c.program});
        const auto enabled = refused.enable();
        ASSERT_FALSE(enabled) << qPrintable(c.program);
        EXPECT_EQ(enabled.error(), c.reason);
        EXPECT_FALSE(QFileInfo::exists(refused.path())) << qPrintable(c.program);
    }
}

} // namespace

KESTROV_CHILD_ROLE(enableAutostartForThisProgram)
{
    XdgAutostartEntry entry = XdgAutostartEntry::forThisProgram();
    const auto enabled = entry.enable();
    const QByteArray line = enabled ? QByteArray("written ") + (entry.isEnabled() ? "on" : "off")
                                    : "refused: " + enabled.error().toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    return 0;
}

namespace {

// This very program, started from a folder named in Latin-1 (reached through a link with a plain name, since
// a path that is not UTF-8 cannot be named in the program), refuses to be started at login and says why; from
// its own folder it is written.
TEST(XdgAutostartThisProgram, IsRefusedFromAFolderWhoseNameIsNotUtf8)
{
    QTemporaryDir near(QCoreApplication::applicationDirPath() + u"/latin1-XXXXXX"_s);
    ASSERT_TRUE(near.isValid());
    const QByteArray folder = QFile::encodeName(near.path()) + "/caf\xe9";
    const QByteArray linked = folder + "/kestrov";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // The folder cannot be named in the program, so it goes by its bytes.
    const auto cleanUp = qScopeGuard([&] {
        ::unlink(linked.constData());
        ::rmdir(folder.constData());
    });
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), linked.constData()) != 0)
        GTEST_SKIP() << "no hard link to this program can be made next to it";
    const QString launcher = near.filePath(u"launcher"_s);
    ASSERT_EQ(::symlink(linked.constData(), QFile::encodeName(launcher).constData()), 0);

    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, config.path());
    const QString written = config.filePath(u"autostart/"_s + XdgAutostartEntry::fileName);

    const test::ChildResult fromLatin1 = test::runChild("enableAutostartForThisProgram", environment, launcher);
    ASSERT_TRUE(fromLatin1.finished);
    EXPECT_TRUE(fromLatin1.output.startsWith("refused: this program's path cannot be written into an autostart entry"))
        << fromLatin1.output.constData();
    EXPECT_FALSE(QFileInfo::exists(written));

    const test::ChildResult fromHome = test::runChild("enableAutostartForThisProgram", environment);
    ASSERT_TRUE(fromHome.finished);
    EXPECT_EQ(fromHome.output, "written on");
    EXPECT_TRUE(QFileInfo::exists(written));
}

} // namespace
