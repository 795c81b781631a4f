#include "support/ShellProbe.h"

#include "TestFiles.h"
#include "inference/InferenceCommand.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::ShellProbe;

namespace {

const QString mm = QStringLiteral("/opt/mm");
const QString py = QStringLiteral("/opt/mm/.venv/bin/python");

TEST(InferenceCommand, OrdinaryPathsGiveTheExactLines)
{
    EXPECT_EQ(InferenceCommand::stop(mm, py), u"cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager down");
    EXPECT_EQ(InferenceCommand::start(mm, py),
              u"cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager down ; sleep 1 ; "
              u"cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager up");
    EXPECT_EQ(InferenceCommand::select(2, mm, py),
              u"cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager select 2 ; "
              u"cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager down ; sleep 1 ; "
              u"cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager up");
}

TEST(InferenceCommand, ProfileIsANumberOrAuto)
{
    const QString tail = QStringLiteral(" ; ") + InferenceCommand::start(mm, py);
    const QString head = QStringLiteral("cd /opt/mm && /opt/mm/.venv/bin/python -m model_manager.manager select ");
    EXPECT_EQ(InferenceCommand::select(std::nullopt, mm, py), head + QStringLiteral("auto") + tail);
    EXPECT_EQ(InferenceCommand::select(0, mm, py), head + QStringLiteral("0") + tail);
    EXPECT_EQ(InferenceCommand::select(-3, mm, py), head + QStringLiteral("-3") + tail);
}

TEST(InferenceCommand, OnlyPathsAShellWouldChangeAreQuoted)
{
    EXPECT_EQ(InferenceCommand::stop(QStringLiteral("/srv/model mgr"), QStringLiteral("/usr/bin/python3")),
              u"cd '/srv/model mgr' && /usr/bin/python3 -m model_manager.manager down");
    EXPECT_EQ(InferenceCommand::stop(QStringLiteral("/srv/it's"), QStringLiteral("/srv/it's/py")),
              u"cd '/srv/it'\\''s' && '/srv/it'\\''s/py' -m model_manager.manager down");
    // A leading tilde still means the home folder; the rest stays quoted.
    EXPECT_EQ(InferenceCommand::stop(QStringLiteral("~/mm"), QStringLiteral("~/mm/.venv/bin/python")),
              u"cd \"$HOME\"'/mm' && \"$HOME\"'/mm/.venv/bin/python' -m model_manager.manager down");
    EXPECT_EQ(InferenceCommand::stop(QStringLiteral("~"), QStringLiteral("~bob/py")),
              u"cd \"$HOME\" && '~bob/py' -m model_manager.manager down");
    // Nothing to quote in an empty folder path: the shell's `cd` then goes home, as before.
    EXPECT_EQ(InferenceCommand::stop(QString(), QStringLiteral("/.venv/bin/python")),
              u"cd  && /.venv/bin/python -m model_manager.manager down");
}

// A stand-in interpreter that records the folder it runs in and its arguments, one line per call,
// and fails "down" so the lines prove that "up" does not depend on it.
class InferenceCommandInARealShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(probe.isValid());
        install(probe.folder() + u'/' + folderName);
    }

    void install(const QString& folder)
    {
        managerDir = folder;
        python = managerDir + QStringLiteral("/.venv/bin/python");
        ASSERT_TRUE(test::writeFile(python,
                                    "#!/bin/sh\n"
                                    "printf '%s|%s\\n' \"$PWD\" \"$*\" >>\"${0%/.venv/bin/python}/calls.log\"\n"
                                    "[ \"$3\" != down ]\n"));
        ASSERT_TRUE(QFile::setPermissions(python, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QStringList calls() const
    {
        QFile log(managerDir + QStringLiteral("/calls.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString call(const char* arguments) const
    {
        return managerDir + u'|' + QStringLiteral("-m model_manager.manager ") + QString::fromUtf8(arguments);
    }

    const QString folderName = QStringLiteral("mm dir 'q' $(touch dollar) `touch tick`; touch semi");
    ShellProbe probe;
    QString managerDir;
    QString python;
};

TEST_F(InferenceCommandInARealShell, SelectRunsSelectDownUpInTheManagersFolder)
{
    const auto outcome = probe.run(InferenceCommand::select(7, managerDir, python), {});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    EXPECT_EQ(calls().join(u'\n').toStdString(),
              (QStringList{call("select 7"), call("down"), call("up")}).join(u'\n').toStdString());
    EXPECT_EQ(probe.strayFiles().join(u'/'), QDir(managerDir).dirName());
}

TEST_F(InferenceCommandInARealShell, StopRunsDownAndReportsItsFailure)
{
    const auto outcome = probe.run(InferenceCommand::stop(managerDir, python), {});
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_EQ(calls().join(u'\n').toStdString(), call("down").toStdString());
    EXPECT_EQ(probe.strayFiles().join(u'/'), QDir(managerDir).dirName());
}

TEST_F(InferenceCommandInARealShell, AFolderWrittenFromTheHomeRunsInThatFolder)
{
    install(probe.home() + u'/' + folderName);
    const QString fromHome = QStringLiteral("~/") + folderName;
    const auto outcome
        = probe.run(InferenceCommand::start(fromHome, fromHome + QStringLiteral("/.venv/bin/python")), {});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    EXPECT_EQ(calls().join(u'\n').toStdString(), (QStringList{call("down"), call("up")}).join(u'\n').toStdString());
    // Only the copy the fixture made beside the home: nothing the folder's name spelt out ran.
    EXPECT_EQ(probe.strayFiles().join(u'/'), folderName);
}

} // namespace
