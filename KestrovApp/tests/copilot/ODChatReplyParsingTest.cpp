// What one run of the claude tool left behind, read into an outcome; and the failure-text classifiers.
#include "copilot/ODChatReplyParsing.h"

#include "support/ODChatOutcomePrinting.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct ParseCase {
    const char* name;
    QString standardOutput;
    QString standardError;
    qint32 exitCode;
    ODChatOutcome expected;
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

const QString okObject = QStringLiteral(R"({"result":"ok","is_error":false})");

QString repeated(const QString& piece, qsizetype times)
{
    return piece.repeated(times);
}

class ODChatParse : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ODChatParse, GivesTheOutcomeOfEveryReplyShape)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(ODChatCLI::parse(c.standardOutput, c.standardError, c.exitCode), c.expected);
}

// A grapheme of two code points: the cuts count it once.
const QString accented = QStringLiteral("e\u0301");

INSTANTIATE_TEST_SUITE_P(
    Table,
    ODChatParse,
    ::testing::Values(
        ParseCase{"exitWithBlankStderrTakesStdout", QStringLiteral("boom"), QStringLiteral("  \n"), 1,
                  ODChatOutcome::failed(1, QStringLiteral("boom"))},
        ParseCase{"exitPrefersStderr", QStringLiteral("out"), QStringLiteral("\n  denied \n"), 3,
                  ODChatOutcome::failed(3, QStringLiteral("denied"))},
        ParseCase{"exitWithoutOutput", QString(), QString(), 2, ODChatOutcome::failed(2, QStringLiteral("no output"))},
        ParseCase{"exitMessageCutAt600Characters", QString(), repeated(accented, 700), 1,
                  ODChatOutcome::failed(1, repeated(accented, 600))},
        ParseCase{"killedBySignalWithJson", okObject, QString(), 143, ODChatOutcome::failed(143, okObject)},
        ParseCase{"objectAfterAnUpdateNoticeLine",
                  QStringLiteral("Update available: 2.0\n") + okObject + QStringLiteral("\n"), QString(), 0,
                  ODChatOutcome::ok({QStringLiteral("ok"), std::nullopt, std::nullopt})},
        ParseCase{"objectBetweenWordsOnOneLine", QStringLiteral("Note: ") + okObject + QStringLiteral(" done"),
                  QString(), 0, ODChatOutcome::ok({QStringLiteral("ok"), std::nullopt, std::nullopt})},
        ParseCase{"costAndDuration",
                  QStringLiteral(R"({"result":"  GPU 0 is idle.\n","total_cost_usd":0.0123,"duration_ms":1234.9})"),
                  QString(), 0, ODChatOutcome::ok({QStringLiteral("GPU 0 is idle."), 0.0123, 1234})},
        ParseCase{"costAsTextIsNoCost", QStringLiteral(R"({"result":"x","total_cost_usd":"0.5","duration_ms":"7"})"),
                  QString(), 0, ODChatOutcome::ok({QStringLiteral("x"), std::nullopt, std::nullopt})},
        ParseCase{"blankResultIsEmpty", QStringLiteral(R"({"result":"  ","is_error":false})"), QString(), 0,
                  ODChatOutcome::empty()},
        ParseCase{"reportedErrorWithReason",
                  QStringLiteral(R"({"is_error":true,"result":" Credit balance is too low "})"), QString(), 0,
                  ODChatOutcome::failed(0, QStringLiteral("Credit balance is too low"))},
        ParseCase{"reportedErrorWithoutReason", QStringLiteral(R"({"is_error":true})"), QString(), 0,
                  ODChatOutcome::failed(0, QStringLiteral("the CLI reported an error"))},
        ParseCase{"isErrorOtherThanTrueGoesOn", QStringLiteral(R"({"is_error":"true","result":"fine"})"), QString(), 0,
                  ODChatOutcome::ok({QStringLiteral("fine"), std::nullopt, std::nullopt})},
        ParseCase{"noResultKey", QStringLiteral(R"( {"type":"result"} )"), QString(), 0,
                  ODChatOutcome::malformed(QStringLiteral(R"({"type":"result"})"))},
        ParseCase{"resultIsANumber", QStringLiteral(R"({"result":42})"), QString(), 0,
                  ODChatOutcome::malformed(QStringLiteral("the CLI's `result` field was Double, not a string:\n"
                                                          R"({"result":42})"))},
        ParseCase{"resultIsNull", QStringLiteral(R"({"result":null})"), QString(), 0,
                  ODChatOutcome::malformed(QStringLiteral("the CLI's `result` field was Null, not a string:\n"
                                                          R"({"result":null})"))},
        ParseCase{"topLevelArray", QStringLiteral(R"(["a","b"])"), QString(), 0,
                  ODChatOutcome::malformed(QStringLiteral(R"(["a","b"])"))},
        ParseCase{"plainText", QStringLiteral("\nPlease run /login\n"), QString(), 0,
                  ODChatOutcome::malformed(QStringLiteral("Please run /login"))}));

TEST(ODChatParse, TypeReportCutsTheOutputAt500Characters)
{
    const QString printed = QStringLiteral(R"({"result":[1],"pad":")") + QString(600, u'x') + QStringLiteral(R"("})");
    const ODChatOutcome outcome = ODChatCLI::parse(printed, QString(), 0);
    const auto* malformed = std::get_if<ODChatOutcome::Malformed>(&outcome.value);
    ASSERT_NE(malformed, nullptr);
    EXPECT_EQ(malformed->raw,
              QStringLiteral("the CLI's `result` field was Array, not a string:\n") + printed.left(500));
}

TEST(ODChatParse, MalformedOutputIsCutAt600Characters)
{
    const QString printed = QString(900, u'z');
    EXPECT_EQ(ODChatCLI::parse(printed, QString(), 0), ODChatOutcome::malformed(printed.left(600)));
}

TEST(ODChatParse, LongRepliesAreCutAt24000CharactersAndSaySo)
{
    const auto replyOf = [](const QString& result) {
        const QString object = QStringLiteral(R"({"result":")") + result + QStringLiteral(R"("})");
        const ODChatOutcome outcome = ODChatCLI::parse(object, QString(), 0);
        const auto* ok = std::get_if<ODChatOutcome::Ok>(&outcome.value);
        return ok ? ok->reply.text : QStringLiteral("<not ok>");
    };
    const QString exact = repeated(accented, ODChatCLI::replyLimit);
    EXPECT_EQ(replyOf(exact), exact);
    EXPECT_EQ(replyOf(exact + QStringLiteral("y")),
              exact + QStringLiteral("\n\n[reply truncated at 24000 characters]"));
}

TEST(ODChatExtractJSONObject, TriesWholeTextThenLinesThenTheOuterBraces)
{
    EXPECT_EQ(ODChatCLI::extractJSONObject(u"{\"a\":1}"), QJsonObject({{"a", 1}}));
    // A later line is never reached when an earlier one is an object.
    EXPECT_EQ(ODChatCLI::extractJSONObject(u"hello\n \t{\"a\":1}\t\n{\"a\":2}"), QJsonObject({{"a", 1}}));
    // A line that is braces but no JSON moves on to the next line.
    EXPECT_EQ(ODChatCLI::extractJSONObject(u"{not json}\n{\"b\":true}"), QJsonObject({{"b", true}}));
    EXPECT_EQ(ODChatCLI::extractJSONObject(u"say {\"c\":\"}\"} now"), QJsonObject({{"c", "}"}}));
    EXPECT_EQ(ODChatCLI::extractJSONObject(u"[1, 2]"), std::nullopt);
    EXPECT_EQ(ODChatCLI::extractJSONObject(u"\"text\""), std::nullopt);
    EXPECT_EQ(ODChatCLI::extractJSONObject(u"} backwards {"), std::nullopt);
    EXPECT_EQ(ODChatCLI::extractJSONObject(u""), std::nullopt);
}

struct ClassifierCase {
    const char* text;
    bool quota;
    bool auth;
};

void PrintTo(const ClassifierCase& c, std::ostream* out)
{
    *out << c.text;
}

class ODChatFailureText : public ::testing::TestWithParam<ClassifierCase> { };

TEST_P(ODChatFailureText, IsClassifiedByItsKeywords)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(ODChatCLI::looksLikeQuotaExhaustion(text), GetParam().quota);
    EXPECT_EQ(ODChatCLI::looksLikeAuthFailure(text), GetParam().auth);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         ODChatFailureText,
                         ::testing::Values(ClassifierCase{"API Error: 429 Too Many Requests", true, false},
                                           ClassifierCase{"retry in a minute (429)", true, false},
                                           ClassifierCase{"request failed with status 4290", true, false},
                                           ClassifierCase{"HTTP 429", true, false},
                                           ClassifierCase{"error code 429", true, false},
                                           ClassifierCase{"error E4291", false, false},
                                           ClassifierCase{"Claude AI usage limit reached|1750000000", true, false},
                                           ClassifierCase{"Rate_Limit_Error", true, false},
                                           ClassifierCase{"5-hour limit reached · resets at 3pm", true, false},
                                           ClassifierCase{"Your credit balance is too low", true, false},
                                           ClassifierCase{"Overloaded", true, false},
                                           ClassifierCase{"Monthly QUOTA exceeded", true, false},
                                           ClassifierCase{"Please run /login", false, true},
                                           ClassifierCase{"Invalid API key · Fix external API key", false, true},
                                           ClassifierCase{"401 Unauthorized", false, true},
                                           ClassifierCase{"Not authenticated. Sign in first.", false, true},
                                           ClassifierCase{"rate limit; please log in again", true, true},
                                           ClassifierCase{"segmentation fault", false, false}));

} // namespace
