// The agent transport's errors and their fixed texts.
#include "agent/AgentTransportError.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(AgentTransportError, EveryCaseHasItsFixedText)
{
    EXPECT_EQ(description(AgentTransportError::forbidden({})), u"agent refused: not authorized");
    EXPECT_EQ(description(AgentTransportError::forbidden(QStringLiteral(" \n"))), u"agent refused: not authorized");
    EXPECT_EQ(description(AgentTransportError::forbidden(QStringLiteral("{\"error\": \"token expired\"}\n"))),
              u"agent refused: not authorized (token expired)");
    EXPECT_EQ(description(AgentTransportError::forbidden(QStringLiteral("  go away  "))),
              u"agent refused: not authorized (go away)");
    EXPECT_EQ(description(AgentTransportError::httpStatus(500)), u"agent returned HTTP 500");
    EXPECT_EQ(description(AgentTransportError::httpStatus(0)), u"agent returned HTTP 0");
    EXPECT_EQ(description(AgentTransportError::notReady()), u"agent not ready: no telemetry snapshot collected yet");
    EXPECT_EQ(description(AgentTransportError::malformedResponse()),
              u"agent returned a response that could not be decoded");
    EXPECT_EQ(description(AgentTransportError::unreachable()), u"agent unreachable");
}

TEST(AgentTransportError, EqualWhenTheSameCaseWithEqualPayloads)
{
    EXPECT_EQ(AgentTransportError::forbidden(QStringLiteral("a")), AgentTransportError::forbidden(QStringLiteral("a")));
    EXPECT_NE(AgentTransportError::forbidden(QStringLiteral("a")), AgentTransportError::forbidden(QStringLiteral("b")));
    EXPECT_NE(AgentTransportError::httpStatus(500), AgentTransportError::httpStatus(502));
    EXPECT_NE(AgentTransportError::notReady(), AgentTransportError::unreachable());
}

TEST(AgentTransportErrorSummary, PrefersTheJSONErrorStringAndCutsLongBodies)
{
    // A JSON "error" that is no string, or JSON that is no object, is summarised as plain text.
    EXPECT_EQ(AgentTransportError::summarize(u"{\"error\": 403}"), u"{\"error\": 403}");
    EXPECT_EQ(AgentTransportError::summarize(u"[\"error\"]"), u"[\"error\"]");
    EXPECT_EQ(AgentTransportError::summarize(u"{\"error\": \"  spaced  \"}"), u"  spaced  ");

    const QString exactly120 = QString(120, u'x');
    EXPECT_EQ(AgentTransportError::summarize(exactly120), exactly120);
    const QString long300 = QString(300, u'y');
    EXPECT_EQ(AgentTransportError::summarize(long300), QString(120, u'y') + QChar(0x2026));
    // Characters as a reader counts them: an emoji beyond U+FFFF or a letter with a combining accent
    // is one character and never cut in half.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\x92"); // U+1F512
    EXPECT_EQ(AgentTransportError::summarize(emoji.repeated(130)), emoji.repeated(120) + QChar(0x2026));
    const QString accented = QString::fromUtf8("e\xCC\x81"); // e + U+0301
    EXPECT_EQ(AgentTransportError::summarize(accented.repeated(121)), accented.repeated(120) + QChar(0x2026));
}

} // namespace
