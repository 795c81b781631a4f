#pragma once

// Scripted children for tests that run real programs: a shell script to start, and whether a process it left is gone.

#include "TestFiles.h"

#include <QFile>
#include <QString>
#include <QTest>

namespace kestrov::test {

// Whether the process is gone within `milliseconds`. A zombie counts as gone: it runs no more, and whether
// it is reaped is up to the parent it was handed to.
inline bool processGone(qint64 pid, int milliseconds = 3000)
{
    return QTest::qWaitFor(
        [&] {
            const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
            const qsizetype close = stat.lastIndexOf(')');
            return stat.isEmpty() || (close > 0 && stat.mid(close + 2, 1) == "Z");
        },
        milliseconds);
}

// Writes `body` as an executable shell script (a "#!/bin/sh" line is put before it); false when that fails.
[[nodiscard]] inline bool writeScript(const QString& path, const QByteArray& body)
{
    return writeFile(path, "#!/bin/sh\n" + body + "\n")
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace kestrov::test
