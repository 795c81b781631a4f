#pragma once

#include <QString>

namespace kestrov::PlainToolTip {

// A tooltip that shows `text` exactly as written: the one way any view puts text into a tooltip. Qt reads a tooltip
// as rich text when its first line looks like markup, and rich text may load images and files, so a text from a
// server that does (a command line, an owner, a job, run or server name) is escaped inside a rich-text envelope that
// keeps its line breaks; any other text is kept as it is.
QString from(const QString& text);

} // namespace kestrov::PlainToolTip
