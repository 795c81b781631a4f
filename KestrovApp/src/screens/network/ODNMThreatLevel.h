#pragma once

#include <QString>

namespace kestrov {

// The words of the shared threat levels, for badges, headlines and explanations.
namespace ODNMThreatLevel {

// "High" from 0.6, "Medium" from 0.3, "Low" above 0, "Normal" otherwise (a score that is no number included).
QString word(double score);

// At the high level: no text may then call the peer harmless.
bool isHigh(double score);

// The sentence that takes the place of a reassuring one at the high level: it states the score and its level.
QString highScoreSentence(double score);

// The score with two decimals, unclamped.
QString scoreText(double score);

} // namespace ODNMThreatLevel

} // namespace kestrov
