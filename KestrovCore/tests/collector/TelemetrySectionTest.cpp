// Cutting a telemetry bundle back into its sections.
#include "collector/TelemetrySection.h"
#include "collection/MarkerSections.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

using S = TelemetrySection;

TEST(TelemetrySection, MarkersAndRawValuesAreTheSevenSectionNames)
{
    const QList<QString> markers{
        QStringLiteral("__KESTROV_SECTION_GPU__"),       QStringLiteral("__KESTROV_SECTION_GPU_PROCESSES__"),
        QStringLiteral("__KESTROV_SECTION_PROCESSES__"), QStringLiteral("__KESTROV_SECTION_CPU_THERMAL__"),
        QStringLiteral("__KESTROV_SECTION_DISK_IO__"),   QStringLiteral("__KESTROV_SECTION_LOADAVG__"),
        QStringLiteral("__KESTROV_SECTION_LOG__"),
    };
    const QList<TelemetrySection> sections = allCases<TelemetrySection>();
    ASSERT_EQ(sections.size(), markers.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sectionMarker(sections[i]), markers[i]);
        EXPECT_EQ(enumFromRawValue<TelemetrySection>(rawValue(sections[i])), sections[i]);
    }
    EXPECT_EQ(enumFromRawValue<TelemetrySection>(u"gpu"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<TelemetrySection>(u"NETWORK"), std::nullopt);
}

struct CutCase {
    const char* name;
    QString text;
    TelemetryBundle expected;
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class TelemetryBundleCut : public ::testing::TestWithParam<CutCase> { };

TEST_P(TelemetryBundleCut, GivesEachSectionItsLines)
{
    EXPECT_EQ(parseTelemetryBundle(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    TelemetryBundleCut,
    ::testing::Values(
        CutCase{"repeated marker continues its section, stray line dropped",
                QStringLiteral("stray\n__KESTROV_SECTION_GPU__\nrow A\n__KESTROV_SECTION_LOADAVG__\nrow B\n"
                               "__KESTROV_SECTION_GPU__\nrow C"),
                {{S::gpu, QStringLiteral("row A\nrow C\n")}, {S::loadAvg, QStringLiteral("row B\n")}}},
        // The log comes last and is the one section of text from files: its marker lines reopen nothing.
        CutCase{"the LOG section runs to the end",
                QStringLiteral("__KESTROV_SECTION_GPU__\nrow A\n__KESTROV_SECTION_LOG__\nstep 1\n"
                               "__KESTROV_SECTION_GPU__\n0, FORGED, 97\n__KESTROV_SECTION_LOG__\nstep 2"),
                {{S::gpu, QStringLiteral("row A\n")},
                 {S::log,
                  QStringLiteral("step 1\n__KESTROV_SECTION_GPU__\n0, FORGED, 97\n__KESTROV_SECTION_LOG__\n"
                                 "step 2\n")}}},
        // A tool's output (a GPU process's name) may hold a line that names a marker: without the
        // first marker's token, or with none after a token, it is that section's text.
        CutCase{"markers need the first marker's token",
                QStringLiteral("__KESTROV_SECTION_GPU__ 0a1b\nrow\n __KESTROV_SECTION_GPU_PROCESSES__ 0a1b \t\n"
                               "1, /x\n__KESTROV_SECTION_GPU__\n0, FORGED\n__KESTROV_SECTION_PROCESSES__ ffff\n"
                               "1 0 root\n__KESTROV_SECTION_LOADAVG__ 0a1b\n1 2 3"),
                {{S::gpu, QStringLiteral("row\n")},
                 {S::gpuProcesses,
                  QStringLiteral("1, /x\n__KESTROV_SECTION_GPU__\n0, FORGED\n"
                                 "__KESTROV_SECTION_PROCESSES__ ffff\n1 0 root\n")},
                 {S::loadAvg, QStringLiteral("1 2 3\n")}}},
        CutCase{"marker between blanks counts, content keeps its own blanks",
                QStringLiteral("  __KESTROV_SECTION_LOADAVG__ \t\n  1.0 2.0 3.0  \n"),
                // A text ending in a line feed has a last, empty line.
                {{S::loadAvg, QStringLiteral("  1.0 2.0 3.0  \n\n")}}},
        CutCase{"marker beside other text is content",
                QStringLiteral("__KESTROV_SECTION_GPU__\nsee __KESTROV_SECTION_LOG__ here\n__KESTROV_SECTION_LOG__x"),
                {{S::gpu, QStringLiteral("see __KESTROV_SECTION_LOG__ here\n__KESTROV_SECTION_LOG__x\n")}}},
        CutCase{"marker of no known section is content",
                QStringLiteral("__KESTROV_SECTION_LOG__\n__KESTROV_SECTION_NETWORK__\n__KESTROV_SECTION_gpu__"),
                {{S::log, QStringLiteral("__KESTROV_SECTION_NETWORK__\n__KESTROV_SECTION_gpu__\n")}}},
        CutCase{"marker followed by nothing gives a present, empty entry",
                QStringLiteral("__KESTROV_SECTION_GPU__\n__KESTROV_SECTION_LOG__"),
                {{S::gpu, QStringLiteral()}, {S::log, QString()}}},
        CutCase{"only line feeds cut; other breaks stay inside a line",
                QStringLiteral("__KESTROV_SECTION_LOG__\r\nepoch 1\rloss 0.5\r\n"),
                {{S::log, QStringLiteral("epoch 1\rloss 0.5\r\n\n")}}},
        CutCase{
            "the empty line right before a marker is the marker's own line feed",
            QStringLiteral("\n__KESTROV_SECTION_GPU__\nrow\n\n__KESTROV_SECTION_LOADAVG__\n\n\n"
                           "__KESTROV_SECTION_LOG__\n"),
            {{S::gpu, QStringLiteral("row\n")}, {S::loadAvg, QStringLiteral("\n")}, {S::log, QStringLiteral("\n")}}},
        CutCase{"no marker gives nothing", QStringLiteral("0, NVIDIA A100, 97\n"), {}},
        CutCase{"empty text gives nothing", QString(), {}}));

TEST(TelemetryBundleCut, MissingSectionReadsAsEmptyText)
{
    const TelemetryBundle bundle = parseTelemetryBundle(u"__KESTROV_SECTION_GPU__\nrow");
    EXPECT_EQ(sectionText(bundle, S::gpu), QStringLiteral("row\n"));
    EXPECT_EQ(sectionText(bundle, S::log), QString());
}

// Whatever a command leaves unfinished (binary output, a last line without its line feed), the next
// marker still starts a line of its own.
TEST(TelemetryBundleCut, AMarkerFollowsOutputWithoutAFinalLineFeed)
{
    const QString script = markerTokenLine() + u'\n' + markerPrintLine(sectionMarker(S::gpu))
        + QStringLiteral("\nprintf '0, A100\\n1, A1'\n") + markerPrintLine(sectionMarker(S::processes))
        + QStringLiteral("\nprintf '\\001\\377'\n") + markerPrintLine(sectionMarker(S::loadAvg))
        + QStringLiteral("\necho '1.0 2.0 3.0'\n");
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("--noprofile"), QStringLiteral("--norc"), QStringLiteral("-c"), script});
    ASSERT_TRUE(bash.waitForFinished(30000));
    const TelemetryBundle bundle = parseTelemetryBundle(QString::fromLatin1(bash.readAllStandardOutput()));
    EXPECT_EQ(sectionText(bundle, S::gpu), QStringLiteral("0, A100\n1, A1\n"));
    EXPECT_EQ(sectionText(bundle, S::processes), QStringLiteral("\u0001\u00ff\n"));
    EXPECT_EQ(sectionText(bundle, S::loadAvg), QStringLiteral("1.0 2.0 3.0\n\n"));
}

// In a real bash: the markers carry a token of 32 hex digits that the script made, and a tool that
// prints marker lines, with no token or a guessed one, opens no section.
TEST(TelemetryBundleCut, ScriptMarkersCarryATokenThatPrintedMarkersLack)
{
    const QString forged = QStringLiteral("printf '%s\\n' '__KESTROV_SECTION_GPU__' '0, FORGED' "
                                          "'__KESTROV_SECTION_LOADAVG__ 00000000000000000000000000000000' '9 9 9'");
    const QString script = markerTokenLine() + u'\n' + markerPrintLine(sectionMarker(S::gpu))
        + QStringLiteral("\necho '0, A100'\n") + markerPrintLine(sectionMarker(S::gpuProcesses)) + u'\n' + forged
        + u'\n' + markerPrintLine(sectionMarker(S::loadAvg)) + QStringLiteral("\necho '1.0 2.0 3.0'\n");
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("--noprofile"), QStringLiteral("--norc"), QStringLiteral("-c"), script});
    ASSERT_TRUE(bash.waitForFinished(30000));
    const QString output = QString::fromLatin1(bash.readAllStandardOutput());
    const QStringList lines = output.split(u'\n');
    ASSERT_GT(lines.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^__KESTROV_SECTION_GPU__ [0-9a-f]{32}$")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    const TelemetryBundle bundle = parseTelemetryBundle(output);
    EXPECT_EQ(sectionText(bundle, S::gpu), QStringLiteral("0, A100\n"));
    EXPECT_EQ(sectionText(bundle, S::gpuProcesses),
              QStringLiteral("__KESTROV_SECTION_GPU__\n0, FORGED\n"
                             "__KESTROV_SECTION_LOADAVG__ 00000000000000000000000000000000\n9 9 9\n"));
    EXPECT_EQ(sectionText(bundle, S::loadAvg), QStringLiteral("1.0 2.0 3.0\n\n"));
}

} // namespace
