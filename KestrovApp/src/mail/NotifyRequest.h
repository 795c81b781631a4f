#pragma once

#include "events/LabDanthEvent.h"
#include "mail/EmailRenderer.h"
#include "servers/ServerConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrov {

// The request that asks a server's telemetry agent to send a mail: a JSON document posted to "/v1/notify" with
// curl, first over the agent's Unix socket and then over its loopback port, by one shell command on the server.
//
// The command carries nothing from outside but the socket path (quoted) and the port (a number). The token never
// appears on a command line, where every account of the server could read it: the command's standard input is
// the line "Authorization: Bearer <token>" (only with a token), then the JSON; the command splits the two into
// private temporary files (umask 077), hands curl the header as "-H @file" and removes both files however it ends.
namespace NotifyRequest {

inline constexpr char defaultSocket[] = "/run/kestrov-agent/agent.sock";

// The command line. The port attempt follows only when the socket could not be reached (curl's status 7) or
// answered 400 or above (22): an agent that took the mail but answered late must not get it twice. The port is
// tried only when system accounts own its listeners, so another account's listener never sees the token or the
// mail, and never when the port lies outside 1-65535. The status of the last curl that ran is the command's.
QString command(const ServerConfig& server, std::optional<qint64> portOverride, bool withToken);

// What the command reads on its standard input.
QString remoteInput(const QString& json, const std::optional<QString>& token);

// A token curl can carry as one header line: no control character (a line break would end the header and start
// another) and not empty.
bool tokenIsUsable(QStringView token);

// max(connect time-out + 10, 14) seconds.
double timeoutSeconds(const ServerConfig& server);

// The payload of an event's mail, compact JSON: the mail, "tag" "lab-danth.<kind>" and the event's "context".
QByteArray eventPayload(const LabDanthEvent& event, const EmailRenderer::Rendered& mail, const QStringList& recipients);
// The payload of a one-off mail: the mail and the tag as given, no "context".
QByteArray oneOffPayload(const QString& subject,
                         const QString& htmlBody,
                         const QString& textBody,
                         const QStringList& recipients,
                         const QString& tag);

} // namespace NotifyRequest

} // namespace kestrov
