#pragma once

#include "copilot/ODChatOutcome.h"

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// What one run of the `claude` tool left behind, turned into an outcome. Pure functions, safe on any
// thread. Lengths and cuts count characters as a reader does (grapheme clusters), not code units.
namespace ODChatCLI {

// Longest answer kept; a longer one is cut and says so.
inline constexpr qsizetype replyLimit = 24000;

// The outcome of one run from its standard output, standard error and exit status. Every input gives
// an outcome; output that cannot be read becomes `malformed` with what the tool printed, cut.
ODChatOutcome parse(const QString& standardOutput, const QString& standardError, qint32 exitCode);

// The JSON object in a text that may hold other lines around it (a sign-in prompt, an update notice):
// the whole text, else the first line that is an object, else the span from the first "{" to the last
// "}". Arrays, strings and numbers never count.
std::optional<QJsonObject> extractJSONObject(QStringView text);

// Whether a failure text speaks of a usage or rate limit. Asked before looksLikeAuthFailure, so a text
// matching both counts as a limit.
bool looksLikeQuotaExhaustion(QStringView text);

// Whether a failure text speaks of signing in.
bool looksLikeAuthFailure(QStringView text);

} // namespace ODChatCLI

} // namespace kestrov
