#pragma once

#include "model/NetworkConnectionStat.h"
#include "model/SSHAuthEvent.h"
#include "threat/ODSSHEvidence.h"

#include <QList>
#include <QString>

namespace kestrov {

// The four levels every screen shares, from the score's tint. The application draws them as the
// design system's red (high), amber (elevated), paleAmber (low) and teal (normal).
enum class ODThreatLevel { normal, low, elevated, high };

// The client-side threat score of a remote host seen in a server's connections, 0 to 1, so that
// the map, the cards, the badge and the copilot agree. Pure; nothing here fails.
namespace ODNMThreat {

// The low level's own colour (253, 230, 138), opaque sRGB as 0xRRGGBB; the other three are design
// tokens.
inline constexpr quint32 paleAmberRGB = 0xFDE68A;

// Sums the sign-in events per remote host, each weighing its attempt count but at least 1. Events
// from loopback hosts or without a host are left out; an event of an unknown type still creates an
// entry with zero counts.
ODSSHEvidenceTable evidence(const QList<SSHAuthEvent>& events);

// The agent's own score when the connection carries one, taken as it is (it may exceed 1);
// otherwise a score from the sign-in evidence of the remote host, capped at 1.
double score(const NetworkConnectionStat& connection, const ODSSHEvidenceTable& evidence);

// high from 0.6, elevated from 0.3, low above 0, normal otherwise.
ODThreatLevel tint(double score);
// The level's word: "High", "Medium", "Low" or "Normal" (a score that is no number included).
QString levelWord(double score);

// Local port 22 or the sshd process, on a connection that is inbound or of unknown direction.
bool isInboundSSH(const NetworkConnectionStat& connection);

} // namespace ODNMThreat

} // namespace kestrov
