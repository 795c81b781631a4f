#pragma once

#include <QString>
#include <QStringList>

namespace kestrov {

// The digest of one log: how many lines it holds of each kind, a one-line summary, the likely cause and the lines
// worth a look, in order. Equal only when every field is, the notable lines in the same order.
struct LogInsight {
    int total = 0;
    int errors = 0;
    int warnings = 0;
    int starts = 0;
    int info = 0;
    QString summary;
    QString cause;
    QStringList notables;

    bool operator==(const LogInsight&) const = default;
};

} // namespace kestrov
