#pragma once

#include "model/ConnectionSource.h"
#include "model/SSHAuthEvent.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One fact of an origin: its key names the row.
struct ODSourceFact {
    QString key;
    QString value;
    bool operator==(const ODSourceFact&) const = default;
};

// The threat level of an origin's sign-ins, by their peak score.
struct ODSourceThreatLevel {
    QString label;
    QColor color;
    bool operator==(const ODSourceThreatLevel&) const = default;
};

// What the origin sheet shows of one origin and its sign-ins, without widgets.
namespace SourceDetailFigures {

// The flag and name, else the name, else the code, else "—"; a flag without a name is not shown.
QString countryText(const ConnectionSource& source);
// The probability as a whole percentage rounded half away from zero ("38%"); "—" for no finite number.
QString vpnText(double probability);
// origin, kind, country, network (when present and not empty), vpn probability, current, evidence (when not empty).
QList<ODSourceFact> facts(const ConnectionSource& source);

// The highest threat score of the events; none without events.
std::optional<double> peakScore(const QList<SSHAuthEvent>& events);
// High from 0.5, Elevated from 0.25, Low below (bounds inclusive); "no data" without a peak.
ODSourceThreatLevel level(std::optional<double> peak);
// "0.62 peak".
QString peakText(double peak);
// "from threatScore on 1 login event", "... on 0 login events".
QString countText(qsizetype count);

// "first Mar 1, 09:12" when firstSeen is known and differs from lastSeen.
std::optional<QString> firstSeenText(const SSHAuthEvent& event);
// "· 3×" from two attempts on.
std::optional<QString> attemptsText(const SSHAuthEvent& event);
// "0.25".
QString scoreText(double score);

} // namespace SourceDetailFigures

} // namespace kestrov
