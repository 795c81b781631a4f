#pragma once

#include "model/NetworkConnectionStat.h"
#include "model/NetworkSummary.h"
#include "model/PacketThreatAnalysis.h"
#include "model/SSHAuthEvent.h"

#include <QHash>
#include <QString>

#include <optional>

namespace kestrov {

// The flag of a two-letter country code in either case, as regional indicator letters; empty for no code, a code
// of another length or one whose letters leave Unicode. Two characters that are no letters still shift (1A gives
// a text that is no flag).
QString odnmFlagEmoji(const std::optional<QString>& code);

// The key an agent's packet analysis names its socket by: protocol, remote and local address joined by "-".
QString odnmAnalysisKey(const NetworkConnectionStat& connection);

// The summary's packet analyses by their exact key; of two with one key the first stays.
QHash<QString, PacketThreatAnalysis> odnmAnalysisIndex(const NetworkSummary& summary);

// The explanation of a socket the agent sent no analysis for: its local port's service, its country and network,
// and a missing owner of an established socket, else a fixed sentence. The socket's score plays no part.
QString odnmSynthesizedReasoning(const NetworkConnectionStat& connection);

// The explanation of one SSH sign-in source: an accepted sign-in, or the count and kind of the failed ones with
// the brute-force warning from a score of 0.6. An accepted sign-in of such a score is only stated, never called
// harmless.
QString odnmSSHReasoning(const SSHAuthEvent& event);

} // namespace kestrov
