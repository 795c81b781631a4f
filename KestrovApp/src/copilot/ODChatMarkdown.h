#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// How the chat panel shows an answer safely: the answer cut into prose and code segments at its
// fences (three grave accents), the pattern that marks a code block as destructive, and the text of a
// code block as it is shown, tested and copied. Nothing here renders, stores or runs anything.
namespace ODChatMarkdown {

// One laid-out piece of an answer. `id` is its position in the list, counting from 0.
struct Segment {
    qint64 id = 0;
    QString text{};
    bool isCode = false;

    bool operator==(const Segment&) const = default;
};

// The answer's segments in order; never empty. Text between fences is code (an unterminated fence runs
// to the end); a code piece's first line is dropped as a language tag when it is at most 12
// characters without a space. Pieces are trimmed and blank ones give no segment. An answer without
// fences, or with nothing but fences and blank space, is one prose segment holding it as received.
QList<Segment> segments(const QString& answer);

// The destructive-command pattern, compiled once for the whole process on first use; absent only if
// it does not compile.
const std::optional<QRegularExpression>& destructivePattern();

// Whether the pattern matches anywhere in `text` (false when it is absent).
bool isDestructive(const QString& text);

// `text` without control and format characters (a line feed stays) and without the bidirectional
// formatting characters, trimmed of white space and line breaks: escape sequences lose their escape
// character, zero-width characters and direction overrides disappear, CR LF becomes LF.
QString pasteboardSafe(QStringView text);

} // namespace ODChatMarkdown

} // namespace kestrov
