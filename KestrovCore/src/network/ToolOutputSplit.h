#pragma once

#include "text/TextRules.h"

#include <QList>
#include <QStringView>

namespace kestrov {

// How the network tools' tables are cut: only a line feed ends a line, and only a blank separates
// fields, so a tab or a carriage return stays inside its field. Runs of separators give no empty
// pieces (see TextRules::splitRuns, also for `maxParts`).
namespace ToolOutputSplit {

inline QList<QStringView> lines(QStringView text)
{
    return TextRules::splitRuns(text, [](QChar c) { return c == u'\n'; });
}

inline QList<QStringView> fields(QStringView line, qsizetype maxParts = 0)
{
    return TextRules::splitRuns(
        line, [](QChar c) { return c == u' '; }, maxParts);
}

} // namespace ToolOutputSplit

} // namespace kestrov
