#pragma once

#include "launcher/ProcessLauncher.h"
#include "registry/Service.h"
#include "screens/inference/ServiceLogError.h"

#include <QFuture>
#include <QString>

#include <expected>
#include <memory>

class QThreadPool;

namespace kestrov {

using ServiceLogText = std::expected<QString, ServiceLogError>;

// Reads one log of a service as text: the tail of a file on this machine, or what a command prints on
// another host over ssh. Every read runs off the caller's thread (a local one on `pool`, a remote one
// on the launcher's thread) and answers once; nothing is retried and nothing is kept between reads.
class ServiceLogReader {
public:
    // The most bytes a local read takes from the end of a file.
    static constexpr qint64 tailBytes = 262144;
    // How long a remote command may run before it is ended.
    static constexpr double remoteTimeoutSeconds = 8.0;

    static QString defaultSSHProgram() { return QStringLiteral("/usr/bin/ssh"); }

    // `launcher` runs the ssh program for remote logs; `sshProgram` is that program (tests hand in a
    // wrapper that reaches the test lab); `pool` runs local reads (the global pool when none).
    explicit ServiceLogReader(std::shared_ptr<const ProcessLauncher> launcher,
                              QString sshProgram = defaultSSHProgram(),
                              QThreadPool* pool = nullptr);

    // Local: the last `tailBytes` of a regular file, decoded as UTF-8 with replacement characters,
    // the partial first line dropped when the read began inside the file. Remote: the ssh program
    // with exactly the host and the command line, whose standard output is the text when it exits 0.
    QFuture<ServiceLogText> readText(const Service::LogFile& file) const;

    // The local read itself, on the calling thread.
    static ServiceLogText readLocalTail(const QString& path);

private:
    QFuture<ServiceLogText> readRemote(const QString& host, const QString& commandLine) const;

    std::shared_ptr<const ProcessLauncher> m_launcher;
    QString m_sshProgram;
    QThreadPool* m_pool;
};

} // namespace kestrov
