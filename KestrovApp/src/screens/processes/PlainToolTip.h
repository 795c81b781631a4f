#pragma once

#include <QString>

namespace kestrov::PlainToolTip {

// A tooltip that shows `text` exactly as written. Qt reads a tooltip as rich text when it looks like markup, so a
// text from a server that does (a command line, an owner or executable named in a refusal) is escaped inside a
// rich-text envelope; any other text is kept as it is.
QString from(const QString& text);

} // namespace kestrov::PlainToolTip
