#pragma once

#include "access/SSHAccessResult.h"
#include "collection/CollectionContext.h"
#include "collection/SSHAccessSettings.h"
#include "servers/ServerConfig.h"

#include <QFuture>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The server's SSH login events from its sshd log and, asked at most every 900 s whether or not an
// ask was answered (the context's public-address cache), its own public address, read by one short
// script beside the bundle. Never
// fails: an error gives no events, the cached address and the status "unknown". Never blocks the
// caller; the future finishes on a pool thread.
QFuture<SSHAccessResult> collectSSHAuthAndServerIP(const CollectionContext& context, const ServerConfig& server);

// The access script: the marker "__KESTROV_SSHAUTH__", then the journal's last 800 sshd lines, or else
// the last 500 sshd lines of the first classic log file that gives any, or the marker
// "__KESTROV_SSHAUTH_DENIED__" when nothing was read and a log file exists that cannot be read. With
// the lookup, the marker "__KESTROV_SERVERIP__" and what the settings' echo service answers within
// 2 s follow. The script always exits with 0.
QString sshAccessScript(bool withAddressLookup, const SSHAccessSettings& settings);

// What the access script printed, cut at its marker lines: the log lines and the lookup's lines, each
// followed by a line feed, and whether the log was denied. A marker counts only as a whole line, so a
// log line (indented continuation lines of the journal included) can never pass for one.
struct SSHAccessOutput {
    QString log;
    QString address;
    bool denied = false;

    bool operator==(const SSHAccessOutput&) const = default;
};

SSHAccessOutput readSSHAccessOutput(QStringView output);

// The server's address from the lookup's lines: the first line, trimmed, when it is an IPv4 or IPv6
// address; none for anything else (an error page, a proxy's message, nothing).
std::optional<QString> publicAddressFromLookup(QStringView lookup);

// Dotted IPv4 (four numbers of one to three digits, at most 255) or IPv6 without a zone.
bool isIPAddressLiteral(QStringView text);

} // namespace kestrov
