#pragma once

#include <QString>
#include <QStringView>

namespace kestrov {

// The AI's narrative goes into a mail as HTML, yet its prompt carries text any lab user controls (run names, log
// lines). Before it is inserted it passes an allow-list: paragraphs, line breaks, emphasis, lists, code, quotes,
// spans and divs stay, with only the declarations of their style attribute that colour, weigh, size or space text
// inside its own box and hold a plain value (no function, escape, comment or entity; sizes and spacing bounded and
// never negative, no background), so that the narrative keeps its place in the flow and cannot lie over the rest
// of the mail; every other element goes and its text stays (a
// link keeps its words), scripts, styles, frames, objects and forms go with their content, comments go, a stray
// "<" or ">" is escaped, and elements left open are closed so the narrative cannot swallow the rest of the mail.
namespace NarrativeSanitizer {

QString sanitized(QStringView html);

} // namespace NarrativeSanitizer

} // namespace kestrov
