#include "slurm/SlurmText.h"

#include <QChar>
#include <QRegularExpression>

#include <algorithm>

namespace kestrov::SlurmText {

QStringView leadingNumberRun(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size()) {
        char32_t codePoint = text[end].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(codePoint) && end + 1 < text.size() && text[end + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[end], text[end + 1]);
            width = 2;
        }
        if (!QChar::isNumber(codePoint))
            break;
        end += width;
    }
    return text.first(end);
}

bool isJobID(QStringView text)
{
    // Plain job ids, nearly every row of a queue, need no pattern.
    if (!text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return true;
    static const QRegularExpression form(
        QStringLiteral(R"re(\A[0-9]+(?:_(?:[0-9]+|\[[0-9,%-]+\]))?(?:\+[0-9]+)?\z)re"));
    return form.match(text).hasMatch();
}

} // namespace kestrov::SlurmText
