// Reading a service's log: the tail of a local file (by table), and the remote path through a
// scripted launcher, which shows the arguments ssh gets and how each answer becomes text or an error.
#include "QtPrinting.h"

#include "TestFiles.h"
#include "screens/inference/ServiceLogReader.h"
#include "support/AwaitResult.h"
#include "support/FakeLauncher.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kestrov;
using kestrov::test::exited;
using kestrov::test::FakeLauncher;

namespace kestrov {
inline std::ostream& operator<<(std::ostream& out, const ServiceLogError& error)
{
    return out << error.domain.toStdString() << " " << error.code << ": " << error.message.toStdString();
}
} // namespace kestrov

namespace {

QByteArray lines(qint64 bytes, char fill = 'x', qint64 lineLength = 100)
{
    QByteArray data(bytes, fill);
    for (qint64 i = lineLength - 1; i < bytes; i += lineLength)
        data[i] = '\n';
    return data;
}

struct LocalCase {
    const char* name;
    QByteArray bytes;
    QString expected;
};

std::ostream& operator<<(std::ostream& out, const LocalCase& c)
{
    return out << c.name;
}

QString tailAfterFirstLineFeed(const QByteArray& bytes)
{
    const QByteArray tail = bytes.right(ServiceLogReader::tailBytes);
    return QString::fromUtf8(tail.mid(tail.indexOf('\n') + 1));
}

QByteArray withFirstLine(QByteArray bytes, const QByteArray& first)
{
    bytes.replace(0, first.size(), first);
    return bytes;
}

const QByteArray exactTail = withFirstLine(lines(ServiceLogReader::tailBytes), "first line\n");
const QByteArray largeWithLineFeeds = withFirstLine(lines(300000), "first line\n");
const QByteArray largeWithoutLineFeed = QByteArray(300000, 'y');
// 100,000 three-byte characters: the last 262,144 bytes begin on the last byte of one.
const QByteArray largeCutInsideCharacter = QString(100000, QChar(0x20AC)).toUtf8();

class LocalTail : public ::testing::TestWithParam<LocalCase> { };

TEST_P(LocalTail, GivesTheTextOfTheFilesTail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("service.log"));
    ASSERT_TRUE(test::writeFile(path, GetParam().bytes));
    ServiceLogReader reader(std::make_shared<FakeLauncher>());
    const auto text = test::awaitResult(reader.readText({"f", "file", Service::LogFile::Location::local(path)}));
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(text->has_value()) << text->error();
    ASSERT_EQ(text->value().size(), GetParam().expected.size());
    // Compared whole but not printed whole: a failure names the first difference.
    const auto differs = std::mismatch(text->value().cbegin(), text->value().cend(), GetParam().expected.cbegin());
    EXPECT_EQ(differs.first, text->value().cend())
        << "first difference at " << (differs.first - text->value().cbegin()) << ": U+" << std::hex
        << int(differs.first->unicode()) << " for U+" << int(differs.second->unicode());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes,
    LocalTail,
    ::testing::Values(
        LocalCase{"Empty", {}, {}},
        LocalCase{"HundredBytesWhole", lines(100, 'a', 10), QString::fromUtf8(lines(100, 'a', 10))},
        LocalCase{"ExactlyTheTailSizeStaysWholeWithItsFirstLine", exactTail, QString::fromUtf8(exactTail)},
        LocalCase{"LargerDropsThePartialFirstLine", largeWithLineFeeds, tailAfterFirstLineFeed(largeWithLineFeeds)},
        LocalCase{"LargerWithoutALineFeedInTheTailIsWhole", largeWithoutLineFeed,
                  QString(ServiceLogReader::tailBytes, u'y')},
        LocalCase{"ATailStartingInsideACharacterBeginsWithAReplacement", largeCutInsideCharacter,
                  QChar(QChar::ReplacementCharacter) + QString(87381, QChar(0x20AC))},
        LocalCase{"InvalidUTF8BecomesReplacementCharacters", QByteArray("ok \xff\xfe end\n"),
                  QStringLiteral("ok \uFFFD\uFFFD end\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalTailFailure, AMissingFileGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.log"));
    const auto text = ServiceLogReader::readLocalTail(path);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().code, ENOENT);
    EXPECT_EQ(text.error().message, path + QStringLiteral(" could not be opened: No such file or directory"));
}

// Root reads a file whatever its mode through two capabilities; a thread without them in its effective set is
// refused as any other user is. Capabilities belong to the thread, so the rest of the test program keeps them.
bool dropFileModeOverrides()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
    if (::syscall(SYS_capget, &header, data.data()) != 0)
        return false;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    return ::syscall(SYS_capset, &header, data.data()) == 0;
}

TEST(LocalTailFailure, AnUnreadableFileGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.log"));
    ASSERT_TRUE(test::writeFile(path, "secret\n"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    std::optional<ServiceLogText> text;
    std::thread reader([&] {
        ASSERT_TRUE(dropFileModeOverrides()) << std::strerror(errno);
        text = ServiceLogReader::readLocalTail(path);
    });
    reader.join();
    ASSERT_TRUE(text);
    ASSERT_FALSE(text->has_value());
    EXPECT_EQ(text->error().code, EACCES);
    EXPECT_EQ(text->error().message, path + QStringLiteral(" could not be opened: Permission denied"));
}

TEST(LocalTailFailure, AFolderOrPipeIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ServiceLogReader reader(std::make_shared<FakeLauncher>());
    for (const QString& path : {dir.path(), fifo}) {
        QElapsedTimer timer;
        timer.start();
        // A pipe without a writer would hold a plain read for ever.
        const auto text
            = test::awaitResult(reader.readText({"f", "file", Service::LogFile::Location::local(path)}), 3000);
        ASSERT_TRUE(text.has_value()) << path.toStdString();
        EXPECT_LT(timer.elapsed(), 3000);
        ASSERT_FALSE(text->has_value());
        EXPECT_EQ(text->error().message, path + QStringLiteral(" is not a regular file."));
    }
}

class RemoteLog : public ::testing::Test {
protected:
    ServiceLogText read(ProcessLaunchOutcome answer, const QString& host = QStringLiteral("quarn"))
    {
        launcher = std::make_shared<FakeLauncher>(QList<ProcessLaunchOutcome>{std::move(answer)});
        ServiceLogReader reader(launcher, QStringLiteral("/opt/ssh-wrapper"));
        const auto text = test::awaitResult(reader.readText(
            {"j", "journal", Service::LogFile::Location::remote(host, QStringLiteral("tail -n 400 a"))}));
        EXPECT_TRUE(text.has_value());
        return text.value_or(ServiceLogText());
    }

    static ServiceLogText failure(const QString& domain, qint64 code, const QString& message)
    {
        return std::unexpected(ServiceLogError{domain, code, message});
    }

    std::shared_ptr<FakeLauncher> launcher;
};

TEST_F(RemoteLog, RunsSSHWithExactlyTheHostAndTheCommandWithinEightSeconds)
{
    EXPECT_EQ(read(exited(0, QStringLiteral("  one\ntwo\n\n"), QStringLiteral("warning: noise\n"))),
              ServiceLogText(QStringLiteral("  one\ntwo\n\n")));
    EXPECT_EQ(launcher->calls(), (QList<FakeLauncher::Call>{{"/opt/ssh-wrapper", {"quarn", "tail -n 400 a"}, 8.0}}));
}

TEST_F(RemoteLog, AnotherStatusGivesItsCodeAndStandardErrorAsReceived)
{
    EXPECT_EQ(read(exited(255, QStringLiteral("out"), QStringLiteral("Permission denied (publickey).\r\n"))),
              failure(QStringLiteral("ODServiceLog"), 255, QStringLiteral("Permission denied (publickey).\r\n")));
    EXPECT_EQ(read(exited(1, QStringLiteral("out"))),
              failure(QStringLiteral("ODServiceLog"), 1, QStringLiteral("ssh command failed")));
    // Only an empty standard error is replaced; white space is still the command's answer.
    EXPECT_EQ(read(exited(2, {}, QStringLiteral(" \n"))),
              failure(QStringLiteral("ODServiceLog"), 2, QStringLiteral(" \n")));
}

TEST_F(RemoteLog, TheLaunchersOwnFailuresPassThroughUnchanged)
{
    const auto missing
        = read(std::unexpected(ProcessLauncherError::executableMissing(QStringLiteral("/opt/ssh-wrapper"))));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message, u"Executable not found: /opt/ssh-wrapper");
    const auto late = read(std::unexpected(ProcessLauncherError::timeout()));
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().message, u"Process timed out.");
    EXPECT_EQ(launcher->calls().size(), 1);
}

TEST_F(RemoteLog, AHostSSHWouldTakeForAnOptionOrThatHoldsBlanksStartsNothing)
{
    for (const QString& host : {QStringLiteral("-oProxyCommand=touch /tmp/x"), QStringLiteral("quarn extra"),
                                QStringLiteral("quarn\nx"), QString()}) {
        const auto text = read(exited(0, QStringLiteral("never")), host);
        ASSERT_FALSE(text.has_value()) << host.toStdString();
        EXPECT_TRUE(text.error().message.startsWith(u"Refused")) << text.error();
        EXPECT_TRUE(launcher->calls().isEmpty());
    }
}

} // namespace
