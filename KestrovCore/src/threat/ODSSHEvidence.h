#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace kestrov {

// The SSH sign-in attempts one remote host made on a server, summed by kind.
struct ODSSHEvidence {
    qint64 failed = 0;
    qint64 invalidUser = 0;
    qint64 probe = 0;
    qint64 success = 0;

    bool operator==(const ODSSHEvidence&) const = default;
};

inline size_t qHash(const ODSSHEvidence& evidence, size_t seed = 0)
{
    return qHashMulti(seed, evidence.failed, evidence.invalidUser, evidence.probe, evidence.success);
}

// Evidence by remote host text (the host part of the sign-in record's address, as written).
using ODSSHEvidenceTable = QHash<QString, ODSSHEvidence>;

} // namespace kestrov
