#include "copilot/ODChatMarkdown.h"

#include "text/TextRules.h"

namespace kestrov::ODChatMarkdown {

namespace {

constexpr QStringView fence = u"```";
constexpr qsizetype longestLanguageTag = 12;

// A code piece without its first line when that line is a language tag.
QStringView withoutLanguageTag(QStringView piece)
{
    const qsizetype lineFeed = piece.indexOf(u'\n');
    if (lineFeed < 0)
        return piece;
    const QStringView firstLine = TextRules::trimmedSpacesAndTabs(piece.first(lineFeed));
    const bool isTag = !firstLine.isEmpty()
        && TextRules::charactersEnd(firstLine, longestLanguageTag) == firstLine.size() && !firstLine.contains(u' ');
    return isTag ? piece.sliced(lineFeed + 1) : piece;
}

bool isBidiFormatting(char32_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isRemovedFromCopies(char32_t c)
{
    if (c == u'\n')
        return false;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format || isBidiFormatting(c);
}

} // namespace

QList<Segment> segments(const QString& answer)
{
    const QList<QStringView> pieces = QStringView(answer).split(fence);
    if (pieces.size() < 2)
        return {Segment{0, answer, false}};

    QList<Segment> out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool isCode = i % 2 == 1;
        const QStringView text = TextRules::trimmed(isCode ? withoutLanguageTag(pieces[i]) : pieces[i]);
        if (!text.isEmpty())
            out.append(Segment{out.size(), text.toString(), isCode});
    }
    if (out.isEmpty())
        return {Segment{0, answer, false}};
    return out;
}

const std::optional<QRegularExpression>& destructivePattern()
{
    // Unicode properties so that \s means any Unicode white space, as the pattern intends; without
    // them PCRE would see only ASCII blanks and a no-break space before "rm -rf" would hide it.
    static const std::optional<QRegularExpression> pattern = []() -> std::optional<QRegularExpression> {
        QRegularExpression expression(
            QStringLiteral(R"re((?:^|[\s;&|])(?:rm\s+-[rf]|dd\s+if=|mkfs|shutdown|reboot|kill\s+-9|pkill|)re"
                           R"re(fuser\s+-k|chmod\s+-R|chown\s+-R|systemctl\s+stop|>\s*/dev/(?:sd|nvme)|)re"
                           R"re(nvidia-smi[^\n]*--gpu-reset|curl[^\n]*\|\s*(?:ba)?sh|wget[^\n]*\|\s*(?:ba)?sh|)re"
                           R"re(:\(\)\{))re"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        if (!expression.isValid())
            return std::nullopt;
        return expression;
    }();
    return pattern;
}

bool isDestructive(const QString& text)
{
    const std::optional<QRegularExpression>& pattern = destructivePattern();
    return pattern && pattern->match(text).hasMatch();
}

QString pasteboardSafe(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (!isRemovedFromCopies(c))
            kept.append(text.sliced(i, length));
        i += length;
    }
    return TextRules::trimmed(kept).toString();
}

} // namespace kestrov::ODChatMarkdown
