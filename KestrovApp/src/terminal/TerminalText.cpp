#include "terminal/TerminalText.h"

#include <QList>

namespace kestrov {

namespace {

// Characters that change the direction of the text after them: embeddings, overrides, isolates and
// the bare marks.
bool reordersText(char32_t character)
{
    return (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069)
        || character == 0x200E || character == 0x200F || character == 0x061C;
}

// C0, DEL and C1: the C1 range includes the single-byte CSI and OSC some terminals still read.
bool isControl(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

} // namespace

QString TerminalText::cleanTitle(const QString& title)
{
    QString clean;
    clean.reserve(std::min(title.size(), maximumTitleLength));
    qsizetype characters = 0;
    for (const char32_t character : title.toUcs4()) {
        if (isControl(character) || reordersText(character))
            continue;
        if (characters == maximumTitleLength)
            break;
        clean.append(QString::fromUcs4(&character, 1));
        ++characters;
    }
    return clean;
}

QString TerminalText::cleanPaste(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text.at(at);
        if (character == u'\r') {
            clean.append(u'\r');
            if (at + 1 < text.size() && text.at(at + 1) == u'\n')
                ++at;
        } else if (character == u'\n') {
            clean.append(u'\r');
        } else if (character == u'\t' || !isControl(character.unicode())) {
            clean.append(character);
        }
    }
    return clean;
}

} // namespace kestrov
