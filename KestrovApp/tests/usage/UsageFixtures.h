#pragma once

#include "model/AppSnapshot.h"

#include <QDateTime>
#include <QLocale>

namespace kestrov::usage_test {

inline const QDateTime fixedNow(QDate(2026, 3, 20), QTime(15, 30, 0), Qt::LocalTime);

inline StudentUsage student(const QString& username, double gpuMemoryGB = 0)
{
    StudentUsage row;
    row.username = username;
    row.gpuMemoryGB = gpuMemoryGB;
    return row;
}

inline UsageSummary summary(const QString& server, QList<StudentUsage> students, QDateTime generatedAt = fixedNow)
{
    UsageSummary report;
    report.serverName = server;
    report.generatedAt = std::move(generatedAt);
    report.days = 7;
    report.summary = QStringLiteral("Summary of ") + server;
    report.students = std::move(students);
    return report;
}

// A `last` line whose login was `secondsAgo` before the fixed moment.
inline QString lastLoginAgo(qint64 secondsAgo)
{
    return QStringLiteral("mara pts/0 10.0.0.5 ")
        + QLocale::c().toString(fixedNow.addSecs(-secondsAgo), QStringLiteral("ddd MMM d HH:mm:ss yyyy"))
        + QStringLiteral(" - still logged in");
}

} // namespace kestrov::usage_test
