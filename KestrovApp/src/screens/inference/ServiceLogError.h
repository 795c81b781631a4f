#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrov {

// Why a service log gave no text: where the failure came from, its number there and the text the
// user reads (shown as plain text, since it may be a remote program's own words).
struct ServiceLogError {
    QString domain; // "ODServiceLog" for a remote command's status, else the part that failed
    qint64 code = 0; // the exit status, the system's error number, or the launcher's failure kind
    QString message;

    bool operator==(const ServiceLogError&) const = default;

    // The domain of a remote log command that ended with a status other than 0.
    static QString commandDomain() { return QStringLiteral("ODServiceLog"); }
};

} // namespace kestrov
