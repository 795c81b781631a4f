#include "screens/network/ODNMThreatLevel.h"

#include "threat/ODNMThreat.h"

#include <QLocale>

namespace kestrov {

QString ODNMThreatLevel::word(double score)
{
    switch (ODNMThreat::tint(score)) {
    case ODThreatLevel::high:
        return QStringLiteral("High");
    case ODThreatLevel::elevated:
        return QStringLiteral("Medium");
    case ODThreatLevel::low:
        return QStringLiteral("Low");
    case ODThreatLevel::normal:
        break;
    }
    return QStringLiteral("Normal");
}

bool ODNMThreatLevel::isHigh(double score)
{
    return ODNMThreat::tint(score) == ODThreatLevel::high;
}

QString ODNMThreatLevel::highScoreSentence(double score)
{
    return QStringLiteral("Its threat score of ") + scoreText(score) + QStringLiteral(" is at the high level.");
}

QString ODNMThreatLevel::scoreText(double score)
{
    return QLocale::c().toString(score, 'f', 2);
}

} // namespace kestrov
