#pragma once

#include <QString>
#include <QUuid>

namespace kestrov {

// What the last full log search found for one training process, kept so that the next pass only checks
// that nothing there changed and then reads the same files. Paths are the server's, as it printed them;
// an identity is the "mount:inode" the server's /proc gave for the file open (for a standard stream,
// "none" when the process had no such stream). An empty path: nothing was chosen there.
struct KnownTrainingLog {
    // The run the process was the anchor of: a new process under the same pid makes another run.
    QUuid runID{};
    QString workingFolder{};
    QString home{};
    QString output{}; // where standard output pointed
    QString outputIdentity{};
    QString errors{}; // where standard error pointed
    QString errorsIdentity{};
    QString log{};
    QString logIdentity{};
    QString recorderFolder{};
    QString recorderLog{};
    QString recorderLogIdentity{};
    QString adopted{};
    QString adoptedIdentity{};

    bool operator==(const KnownTrainingLog&) const = default;
};

} // namespace kestrov
