#include "screens/sessions/figures/SourceDetailFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/sessions/figures/SessionCardFigures.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kestrov::SourceDetailFigures {

using namespace Qt::StringLiterals;

QString countryText(const ConnectionSource& source)
{
    if (source.countryFlag && source.countryName)
        return *source.countryFlag + u' ' + *source.countryName;
    if (source.countryName)
        return *source.countryName;
    if (source.countryCode)
        return *source.countryCode;
    return ODFmt::dash.toString();
}

QString vpnText(double probability)
{
    const double percent = std::round(probability * 100);
    // A value far beyond 0...1 still reads as what it is rather than reaching an integer conversion.
    if (!std::isfinite(percent))
        return ODFmt::dash.toString();
    return wholeNumberText(percent) + u'%';
}

QList<ODSourceFact> facts(const ConnectionSource& source)
{
    QList<ODSourceFact> facts{{u"origin"_s, source.displayName},
                              {u"kind"_s, SessionCardFigures::kindLabel(source.kind)},
                              {u"country"_s, countryText(source)}};
    if (source.networkLabel && !source.networkLabel->isEmpty())
        facts.append({u"network"_s, *source.networkLabel});
    facts.append({u"vpn probability"_s, vpnText(source.vpnProbability)});
    facts.append({u"current"_s, source.isCurrent ? u"yes"_s : u"no"_s});
    if (!source.evidence.isEmpty())
        facts.append({u"evidence"_s, source.evidence});
    return facts;
}

std::optional<double> peakScore(const QList<SSHAuthEvent>& events)
{
    if (events.isEmpty())
        return std::nullopt;
    return std::ranges::max(events, {}, &SSHAuthEvent::threatScore).threatScore;
}

ODSourceThreatLevel level(std::optional<double> peak)
{
    if (!peak)
        return {u"no data"_s, ODColor::textDim};
    if (*peak >= 0.5)
        return {u"High"_s, ODColor::red};
    if (*peak >= 0.25)
        return {u"Elevated"_s, ODColor::amber};
    return {u"Low"_s, ODColor::green};
}

QString peakText(double peak)
{
    return fixedDecimalText(peak, 2) + u" peak"_s;
}

QString countText(qsizetype count)
{
    return u"from threatScore on "_s + QString::number(count) + (count == 1 ? u" login event"_s : u" login events"_s);
}

std::optional<QString> firstSeenText(const SSHAuthEvent& event)
{
    if (!event.firstSeen || event.firstSeen == event.lastSeen)
        return std::nullopt;
    return u"first "_s + ODFmt::dayClock(*event.firstSeen);
}

std::optional<QString> attemptsText(const SSHAuthEvent& event)
{
    if (event.attemptCount < 2)
        return std::nullopt;
    return u"· "_s + QString::number(event.attemptCount) + u"×"_s;
}

QString scoreText(double score)
{
    return fixedDecimalText(score, 2);
}

} // namespace kestrov::SourceDetailFigures
