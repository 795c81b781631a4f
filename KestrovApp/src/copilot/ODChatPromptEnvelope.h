#pragma once

#include <QString>
#include <QStringView>

namespace kestrov {

// The two texts every copilot question reaches the `claude` tool as: the fixed system prompt and the
// envelope around the page brief, the earlier turns and the question. Page telemetry is untrusted
// (command lines, user names, log lines and SSH banners can be chosen by an attacker), so the envelope
// marks its parts with a delimiter token that is new for every question and that no piece of content
// may carry: each occurrence of it inside the content is replaced by a mark.
namespace ODChatCLI {

// What an occurrence of the token inside the content becomes.
inline constexpr QStringView strippedTokenMark = u"[token stripped]";

// The envelope: the token line, the earlier turns when there are any, the brief, and the question
// trimmed of white space at both ends. `nonce` is the token (the upper-case text of a fresh UUID);
// `priorTurns` is the replayable transcript and may be empty. Nothing follows the question.
QString composePrompt(const QString& question, const QString& brief, const QString& priorTurns, const QString& nonce);

// The fixed system prompt, the same for every question and every model.
const QString& systemPrompt();

} // namespace ODChatCLI

} // namespace kestrov
