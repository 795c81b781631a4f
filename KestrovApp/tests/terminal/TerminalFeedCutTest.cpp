#include "terminal/TerminalFeedCut.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct CutCase {
    const char* name;
    QByteArray bytes;
    qsizetype complete;
};

class TerminalFeedCutCases : public ::testing::TestWithParam<CutCase> { };

TEST_P(TerminalFeedCutCases, FeedsOnlyWholeSequencesAndCharacters)
{
    EXPECT_EQ(TerminalFeedCut::completeLength(GetParam().bytes), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(Chunks,
                         TerminalFeedCutCases,
                         ::testing::Values(CutCase{"Empty", "", 0},
                                           CutCase{"PlainText", "ls -l\r\n", 7},
                                           CutCase{"LoneEscapeAtTheEnd", "ab\x1b", 2},
                                           CutCase{"CsiMayBeCut", "ab\x1b[38;2;1", 10},
                                           CutCase{"OpenTitle", "ab\x1b]2;trai", 2},
                                           CutCase{"TitleEndedByBel", "ab\x1b]2;train\acd", 14},
                                           CutCase{"TitleAwaitingTheBackslashOfItsSt", "ab\x1b]2;train\x1b", 2},
                                           CutCase{"DirectoryEndedBySt", "\x1b]7;file:///tmp\x1b\\$ ", 19},
                                           CutCase{"OpenDcs", "x\x1bP1$r", 1},
                                           CutCase{"StringAbortedByCan",
                                                   "\x1b]2;ab\x18"
                                                   "cd",
                                                   9},
                                           CutCase{"StringEndedByANewSequence", "\x1b]2;ab\x1b[31mred", 14},
                                           CutCase{"SecondStringOpen", "\x1b]2;a\a\x1b]7;fi", 6},
                                           CutCase{"EscapeThenString", "\x1b\x1b]2;a", 1},
                                           CutCase{"TwoOfThreeUtf8Bytes", "a\xe4\xb8", 1},
                                           CutCase{"WholeUtf8Character", "a\xe4\xb8\xad", 4},
                                           CutCase{"ThreeOfFourUtf8Bytes", "a\xf0\x9f\x98", 1},
                                           CutCase{"LeadByteOnly", "\xc3", 0},
                                           CutCase{"WholeTwoByteCharacter", "\xc3\xa9", 2},
                                           CutCase{"StrayContinuationBytesAreNotHeld", "a\x80\x80\x80\x80", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalFeedCut, AStringLongerThanTheLimitIsNotHeldBack)
{
    const QByteArray open = "ok\x1b]2;" + QByteArray(100, 'x');
    EXPECT_EQ(TerminalFeedCut::completeLength(open, 200), 2);
    EXPECT_EQ(TerminalFeedCut::completeLength(open, 50), open.size());
}

} // namespace
