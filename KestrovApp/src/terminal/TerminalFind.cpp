#include "terminal/TerminalFind.h"

#include "terminal/TerminalScreen.h"
#include "terminal/TerminalSelection.h"

namespace kestrov {

QList<TerminalFind::Match> TerminalFind::matches(const TerminalScreen& screen, const QString& needle)
{
    QList<Match> found;
    if (needle.isEmpty())
        return found;
    const int lines = int(screen.scrollbackLines()) + screen.rows();
    for (int line = 0; line < lines; ++line) {
        const TerminalSelection::LineText text = TerminalSelection::lineText(screen, line);
        qsizetype at = text.text.indexOf(needle, 0, Qt::CaseInsensitive);
        while (at >= 0) {
            const int first = text.columns[at];
            const int last = text.columns[at + needle.size() - 1];
            // A wide last character covers its right half too.
            const int width
                = last - first + (screen.cell(TerminalSelection::rowOf(screen, line), last).width == 2 ? 2 : 1);
            found.append({line, first, width});
            at = text.text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive);
        }
    }
    return found;
}

} // namespace kestrov
