// What the unknown-ports list shows: the confidence chip's word and colour, and each port's row with
// and without a classification.
#include "QtPrinting.h"

#include "design/tokens/SystemPalette.h"
#include "screens/legacy/UnknownPortsFigures.h"

#include <ostream>

#include <gtest/gtest.h>

using namespace kestrov;
namespace Figures = kestrov::UnknownPortsFigures;

namespace {

struct ChipCase {
    const char* confidence;
    const char* shown;
    QColor color;
};

std::ostream& operator<<(std::ostream& out, const ChipCase& c)
{
    return out << c.confidence;
}

class ConfidenceWord : public ::testing::TestWithParam<ChipCase> { };

TEST_P(ConfidenceWord, IsShownAndColouredByItsLowerCase)
{
    EXPECT_EQ(Figures::confidenceText(GetParam().confidence), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(Figures::confidenceColor(GetParam().confidence), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Words,
                         ConfidenceWord,
                         ::testing::Values(ChipCase{"HIGH", "high", SystemPalette::green},
                                           ChipCase{"Medium", "medium", SystemPalette::yellow},
                                           ChipCase{"low", "low", SystemPalette::orange},
                                           ChipCase{"maybe", "maybe", SystemPalette::secondaryLabel},
                                           ChipCase{" high", " high", SystemPalette::secondaryLabel}));

DiscoveredService
port(qint64 number, std::optional<QString> user, std::optional<QString> command, std::optional<QString> probe)
{
    return {number, QStringLiteral("python"), 4711, std::nullopt, command, user, probe};
}

TEST(UnknownPortRow, WithoutAClassificationShowsUserAndCommandOrProbe)
{
    const struct {
        DiscoveredService port;
        QString userText;
        QString detail;
        QString toolTip;
    } cases[] = {
        {port(8000, "nerith", "python serve.py", "HTTP 200\nuvicorn"), "· nerith", "python serve.py",
         "HTTP 200\nuvicorn"},
        {port(8001, "0", std::nullopt, "HTTP 404\r\nServer: x\nend"), "", "HTTP 404 · Server: x · end",
         "HTTP 404\r\nServer: x\nend"},
        {port(8002, "", "", "banner"), "", "banner", "banner"},
        {port(8003, std::nullopt, std::nullopt, std::nullopt), "", "", ""},
    };
    for (const auto& c : cases) {
        const Figures::Row row = Figures::makeRow(c.port, std::nullopt);
        EXPECT_FALSE(row.classified);
        EXPECT_EQ(row.id, c.port.id());
        EXPECT_EQ(row.portText, QStringLiteral("port ") + QString::number(c.port.port));
        EXPECT_EQ(row.userText, c.userText) << c.port.port;
        EXPECT_EQ(row.detail, c.detail) << c.port.port;
        EXPECT_EQ(row.toolTip, c.toolTip) << c.port.port;
        EXPECT_TRUE(row.label.isEmpty());
    }
}

TEST(UnknownPortRow, AClassificationReplacesUserAndCommandAndGivesItsReasoningAsTip)
{
    const Figures::Row row = Figures::makeRow(
        port(8000, "nerith", "python serve.py", "probe"),
        PortClassifierClient::Classification{8000, "inference", "vLLM OpenAI server", "HIGH", "vllm in argv"});
    EXPECT_TRUE(row.classified);
    EXPECT_EQ(row.label, u"vLLM OpenAI server");
    EXPECT_EQ(row.kind, u"inference");
    EXPECT_EQ(row.confidence, u"high");
    EXPECT_EQ(row.confidenceColor, SystemPalette::green);
    EXPECT_EQ(row.toolTip, u"vllm in argv");
    EXPECT_TRUE(row.userText.isEmpty());
    EXPECT_TRUE(row.detail.isEmpty());
}

// A reasoning (or probe) of any length gives a tip of at most toolTipLimit characters and an ellipsis, cut
// between characters as a reader counts them; one at the limit stays whole.
TEST(UnknownPortRow, ALongReasoningOrProbeGivesAShortTip)
{
    const QString atLimit = QString(Figures::toolTipLimit - 1, u'r') + QStringLiteral("👍🏽");
    const QString huge = QString(Figures::toolTipLimit - 1, u'r') + QStringLiteral("👍🏽") + QString(1 << 20, u'x');
    auto classified = [](const QString& reasoning) {
        return Figures::makeRow(port(8000, "nerith", std::nullopt, std::nullopt),
                                PortClassifierClient::Classification{8000, "inference", "vLLM", "high", reasoning});
    };
    EXPECT_EQ(classified(atLimit).toolTip, atLimit);
    EXPECT_EQ(classified(huge).toolTip, atLimit + u'…');
    EXPECT_EQ(Figures::makeRow(port(8001, "nerith", std::nullopt, huge), std::nullopt).toolTip, atLimit + u'…');
}

} // namespace
