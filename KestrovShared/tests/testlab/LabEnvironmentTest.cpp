#include "LabEnvironment.h"
#include "TestPaths.h"

#include <QProcess>

#include <gtest/gtest.h>

using kestrov::test::LabEnvironment;

// Suite names starting with "Lab" need the running lab; these only parse text.
TEST(TestLabEnvironment, ParsesTheExportLinesOfTestlabUp)
{
    const auto env = LabEnvironment::parse("export KESTROV_LAB_SSH_PORT=40022\n"
                                           "export KESTROV_LAB_SSH_KEY='/tmp/lab dir/id_ed25519'\n"
                                           "export KESTROV_LAB_NOTE='it'\\''s'\n"
                                           "# a comment\n");
    EXPECT_EQ(env.value("KESTROV_LAB_SSH_PORT"), QStringLiteral("40022"));
    EXPECT_EQ(env.value("KESTROV_LAB_SSH_KEY"), QStringLiteral("/tmp/lab dir/id_ed25519"));
    EXPECT_EQ(env.value("KESTROV_LAB_NOTE"), QStringLiteral("it's"));
    EXPECT_FALSE(env.value("KESTROV_LAB_MISSING"));
}

class TestLabQuoting : public ::testing::TestWithParam<const char*> { };

// testlab/up writes the values, LabEnvironment reads them back: both must agree on quoting, and a shell
// that evals the line must see the same value.
TEST_P(TestLabQuoting, ExportLineReadsBackUnchanged)
{
    const QString value = QString::fromUtf8(GetParam());
    QProcess bash;
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("source \"$1\" && line=\"export KESTROV_LAB_X=$(lab_quote \"$2\")\" && "
                               "printf '%s\\n' \"$line\" && eval \"$line\" && printf '%s' \"$KESTROV_LAB_X\""),
                QStringLiteral("bash"), QStringLiteral(KESTROV_SOURCE_DIR "/testlab/lib.sh"), value});
    ASSERT_TRUE(bash.waitForFinished(10000));
    ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    const QByteArray out = bash.readAllStandardOutput();
    const qsizetype lineEnd = out.indexOf('\n');
    ASSERT_GE(lineEnd, 0);
    EXPECT_EQ(LabEnvironment::parse(out.left(lineEnd)).value("KESTROV_LAB_X"), value) << out.toStdString();
    EXPECT_EQ(QString::fromUtf8(out.mid(lineEnd + 1)), value) << "as a shell reads it";
}

INSTANTIATE_TEST_SUITE_P(Values,
                         TestLabQuoting,
                         ::testing::Values("40022",
                                           "/tmp/kestrov-lab-0/ssh/id_ed25519",
                                           "unix:path=/tmp/x/bus",
                                           "/tmp/lab dir/key",
                                           "it's",
                                           "lab'pw $Ab9",
                                           "",
                                           "a\\b",
                                           "tab\there",
                                           "\u00fcn\u00efcode",
                                           "'",
                                           "''"));
