#pragma once

#include "TestFiles.h"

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

} // namespace kestrov::test
