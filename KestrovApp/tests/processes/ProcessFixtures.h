#pragma once

#include "model/ProcessStat.h"

#include <QList>

namespace kestrov::processes_test {

inline ProcessStat process(qint64 pid,
                           ProcessKind kind = ProcessKind::training,
                           const QString& owner = QStringLiteral("ana"),
                           const QString& serverName = QStringLiteral("alpha"))
{
    ProcessStat p;
    p.serverName = serverName;
    p.pid = pid;
    p.parentPID = 1;
    p.owner = owner;
    p.state = QStringLiteral("R");
    p.kind = kind;
    p.executable = QStringLiteral("python");
    p.command = QStringLiteral("python train.py");
    p.elapsed = QStringLiteral("01:02:03");
    return p;
}

// `count` processes of one kind, with pids from `firstPID` on.
inline QList<ProcessStat> processes(int count, ProcessKind kind = ProcessKind::training, qint64 firstPID = 1000)
{
    QList<ProcessStat> list;
    for (int i = 0; i < count; ++i)
        list.append(process(firstPID + i, kind));
    return list;
}

} // namespace kestrov::processes_test
