#include "slurm/SlurmText.h"

#include <QChar>
#include <QRegularExpression>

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
    static const QRegularExpression form(
        QStringLiteral(R"re(\A[0-9]+(?:_(?:[0-9]+|\[[0-9,%-]+\]))?(?:\+[0-9]+)?\z)re"));
    return form.match(text).hasMatch();
}

} // namespace kestrov::SlurmText
