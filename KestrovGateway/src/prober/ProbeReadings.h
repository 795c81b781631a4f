#pragma once

#include "labstatus/QuarnStatus.h"
#include "launcher/ProcessLauncher.h"
#include "status/ServiceStatus.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrov {

// What each kind of probe makes of what it found. Pure functions; the prober does the asking.
namespace ProbeReadings {

// One JSON value as a summary: a number as a whole number (truncated toward zero) grouped in the
// default locale with " turns" after it, a string as it is, anything else (and a number no 64-bit
// integer holds) none.
std::optional<QString> summary(const QJsonValue& value);

// An HTTP answer: up for a 2xx status, with the summary of the JSON object's member `summaryKey`
// when there is one; down with "HTTP <code>" otherwise (0 for an answer that was no HTTP at all).
ServiceStatus fromHttp(int statusCode, const QByteArray& body, const std::optional<QString>& summaryKey);

// The ssh arguments that ask the user-level systemd on `host` whether `unit` is active, in batch mode
// with 4 s to connect; the unit is one word of the remote shell.
QStringList isActiveArguments(const QString& host, const QString& unit);

// Why the host or the unit must not be asked for, or none.
std::optional<QString> isActiveProblem(const QString& host, const QString& unit);

// What `systemctl --user is-active` answered: up for status 0 or the output "active", else down with
// the output (such as "inactive" or "failed") as the summary; unknown with the launcher's error text
// when ssh did not run to its end.
ServiceStatus fromIsActive(const ProcessLaunchOutcome& outcome);

// The status document's vLLM server: "serving <model>" when it runs, "will load <model>" when not,
// with the short label of the document's model or of `label` when it names none. Unknown without a
// document ("no snapshot") or for a path other than "vllm.running".
ServiceStatus fromDocument(const QString& path, const QString& label, const std::optional<QuarnStatus>& snapshot);

// The document's listening service with this id: up with "port <n>", its command (40 characters at
// most) and "by <user>" for a user other than root, joined by " · "; unknown when it is not listed.
ServiceStatus fromDiscovered(const QString& snapshotID, const std::optional<QuarnStatus>& snapshot);

} // namespace ProbeReadings

} // namespace kestrov
