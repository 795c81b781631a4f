#include "network/NetworkLimits.h"

#include "text/TextRules.h"

namespace kestrov::NetworkLimits {

QString cappedText(const QString& text, qsizetype length)
{
    // No character is shorter than one UTF-16 unit.
    if (text.size() <= length || length < 1)
        return text;
    if (TextRules::charactersEnd(text, length) == text.size())
        return text;
    return text.first(TextRules::charactersEnd(text, length - 1)) + QChar(0x2026);
}

} // namespace kestrov::NetworkLimits
