// Cutting a telemetry bundle back into its sections.
#include "collector/TelemetrySection.h"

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
                QStringLiteral("stray\n__KESTROV_SECTION_GPU__\nrow A\n__KESTROV_SECTION_LOG__\nrow B\n"
                               "__KESTROV_SECTION_GPU__\nrow C"),
                {{S::gpu, QStringLiteral("row A\nrow C\n")}, {S::log, QStringLiteral("row B\n")}}},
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
        CutCase{"no marker gives nothing", QStringLiteral("0, NVIDIA A100, 97\n"), {}},
        CutCase{"empty text gives nothing", QString(), {}}));

TEST(TelemetryBundleCut, MissingSectionReadsAsEmptyText)
{
    const TelemetryBundle bundle = parseTelemetryBundle(u"__KESTROV_SECTION_GPU__\nrow");
    EXPECT_EQ(sectionText(bundle, S::gpu), QStringLiteral("row\n"));
    EXPECT_EQ(sectionText(bundle, S::log), QString());
}

} // namespace
