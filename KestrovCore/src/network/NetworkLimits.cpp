#include "network/NetworkLimits.h"

#include <QTextBoundaryFinder>

namespace kestrov::NetworkLimits {

QString cappedText(const QString& text, qsizetype length)
{
    // No cluster is shorter than one UTF-16 unit.
    if (text.size() <= length || length < 1)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype keptEnd = 0;
    for (qsizetype count = 0; characters.toNextBoundary() != -1;) {
        ++count;
        if (count == length - 1)
            keptEnd = characters.position();
        if (count > length)
            return text.first(keptEnd) + QChar(0x2026);
    }
    return text;
}

} // namespace kestrov::NetworkLimits
