#pragma once

#include "model/AppSnapshot.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The texts and colours the "My Sessions" cards and the origin sheet compute from the rows they are handed.
namespace SessionCardFigures {

// How the active server reads: its state's text and colour, and whether its dot breathes (connected only).
struct ServerState {
    QString text;
    QColor color;
    bool breathing = false;
    bool operator==(const ServerState&) const = default;
};
// No summary reads "unknown" in the dim colour.
ServerState serverState(std::optional<ServerConnectionState> state);

// "Campus", "Private", "VPN likely", "Public", "Local", "tmux", "Unknown".
QString kindLabel(ConnectionSourceKind kind);
// The kind label, then " · ", the flag and a space when there is one, and the country name; the kind alone
// without a country name.
QString connectionSummary(const ConnectionSource& source);

// Red from 0.5, amber from 0.25, green below; both bounds inclusive.
QColor threatColor(double score);
// lastSeen, else firstSeen, as "MMM d, HH:mm" in the user's locale and zone; "—" without either.
QString timestampText(const SSHAuthEvent& event);
// "LOGIN HISTORY · last(N)", or "LOGIN HISTORY" without events.
QString loginEyebrow(qsizetype count);
// The country name, else the code, else "—".
QString countryColumn(const SSHAuthEvent& event);

// What an origin row shows beside its name.
struct SourceRow {
    QString kind;
    std::optional<QString> network; // "· <label>", when the label is present and not empty
    bool vpnHint = false; // "· vpn?" from a probability of 0.5
    std::optional<QString> place; // the flag, else the code
    QString help; // "Open <name> detail"
    bool operator==(const SourceRow&) const = default;
};
SourceRow sourceRow(const ConnectionSource& source);

// Highest CPU first; equal shares keep their order.
QList<ProcessStat> sortedProcesses(QList<ProcessStat> processes);
// The executable without surrounding spaces and tabs; the command when nothing is left.
QString processTitle(const ProcessStat& process);
// "cpu 12%", "mem 3%".
QString cpuText(const ProcessStat& process);
QString memText(const ProcessStat& process);

// The first `limit` commands.
QList<QString> shownCommands(const QList<QString>& commands, qsizetype limit);
// "+N more" when there are more than `limit` commands.
std::optional<QString> moreText(qsizetype count, qsizetype limit);
inline constexpr qsizetype commandLimit = 30;

} // namespace SessionCardFigures

} // namespace kestrov
