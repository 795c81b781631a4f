#include "parsers/LoadAvgParser.h"

#include "text/TextRules.h"

namespace kestrov::LoadAvgParser {

QList<double> parse(QStringView text)
{
    QList<double> averages;
    const QList<QStringView> parts = TextRules::trimmed(text).split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i) {
        if (const auto value = TextRules::readDouble(parts[i]))
            averages.append(*value);
    }
    return averages;
}

} // namespace kestrov::LoadAvgParser
