#pragma once

#include "model/AppSnapshot.h"

namespace kestrov {

// The network perimeter card's three figures and its sentence, from every server's network data.
namespace PerimeterFigures {

struct Figures {
    qsizetype active = 0; // sockets
    qsizetype threats = 0; // sockets scoring at least 0.3
    qint64 sshFails = 0; // failed and invalid-user attempts
    QString sentence;
    bool operator==(const Figures&) const = default;
};

// A connection counts as a threat from this score on.
inline constexpr double threatFrom = 0.3;

// `ownView`: the user's view, which keeps only the user's own sockets and sign-ins (other sign-in attempts only as
// counts), so that a window without threats there is withheld data rather than an absence of pressure.
Figures figures(const AppSnapshot& snapshot, bool ownView = false);
// Every socket on its own (two to one host count twice), scored with the sign-in evidence of `sshEvents`.
qsizetype netThreats(const QList<NetworkConnectionStat>& connections, const QList<SSHAuthEvent>& sshEvents);
// The attempts of "failed" and "invalid_user" events, as reported.
qint64 netSSHFails(const QList<SSHAuthEvent>& sshEvents);
// The first insight's detail; else the threats across the summaries; else the failed sign-ins; else all quiet, or
// in the user's own view what that view shows.
QString insightSentence(const AppSnapshot& snapshot, qsizetype threats, qint64 sshFails, bool ownView = false);

} // namespace PerimeterFigures

} // namespace kestrov
