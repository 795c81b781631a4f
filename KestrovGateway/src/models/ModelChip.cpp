#include "models/ModelChip.h"

#include "models/ModelName.h"

#include <QStringList>

namespace kestrov::ModelChip {

namespace {

qsizetype capitalCount(QStringView part)
{
    qsizetype count = 0;
    for (const QChar c : part) {
        if (c.isUpper())
            ++count;
    }
    return count;
}

QString capitalsOf(QStringView part)
{
    QString out;
    for (const QChar c : part) {
        if (c.isUpper())
            out += c;
    }
    return out;
}

bool hasCapitalHeavyPart(QStringView word)
{
    for (const QStringView part : word.split(u'-', Qt::SkipEmptyParts)) {
        if (capitalCount(part) >= 3)
            return true;
    }
    return false;
}

} // namespace

QString label(QStringView model, const std::optional<QString>& precision)
{
    QString name = ModelName::lastComponent(model).toString();
    for (const QString& noise : {QStringLiteral("Meta-"), QStringLiteral("Llama-3.1-"), QStringLiteral("Llama-3-")})
        name.remove(noise);
    QStringList parts;
    for (const QStringView part : QStringView(name).split(u'-', Qt::SkipEmptyParts))
        parts.append(capitalCount(part) >= 3 ? capitalsOf(part) : part.toString());
    QString out = parts.join(u'-');
    if (precision && !precision->isEmpty())
        out += QStringLiteral(" · ") + precision->toUpper();
    return out;
}

QString compressModelNames(QStringView text)
{
    QStringList words;
    for (const QStringView word : text.split(u' ')) {
        const bool shorten = word.contains(u'-') && hasCapitalHeavyPart(word);
        words.append(shorten ? label(word) : word.toString());
    }
    return words.join(u' ');
}

} // namespace kestrov::ModelChip
