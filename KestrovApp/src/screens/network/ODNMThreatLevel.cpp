#include "screens/network/ODNMThreatLevel.h"

#include "threat/ODNMThreat.h"

#include <QLocale>

namespace kestrov {

QString ODNMThreatLevel::word(double score)
{
    return ODNMThreat::levelWord(score);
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
