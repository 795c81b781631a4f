#pragma once

#include "json/JsonFields.h"
#include "model/CopyWith.h"
#include "model/StudentUsage.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kestrov {

// The agent's usage report of one server over a window of days. `students` is read strictly: one
// malformed row fails the whole summary.
struct UsageSummary {
    QString serverName{};
    QDateTime generatedAt{};
    qint64 days = 0;
    QString summary{};
    QString summarySource{};
    QList<StudentUsage> students{};

    // serverName + "-" + days: "alpha-7".
    QString id() const { return serverName + u'-' + QString::number(days); }

    [[nodiscard]] UsageSummary withServerName(const QString& name) const
    {
        return copyWith(*this, &UsageSummary::serverName, name);
    }

    bool operator==(const UsageSummary&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("serverName", s.serverName);
        f.required("generatedAt", s.generatedAt);
        f.required("days", s.days);
        f.required("summary", s.summary);
        f.required("summarySource", s.summarySource);
        f.required("students", s.students);
    }
    KESTROV_JSON_RECORD(UsageSummary)
};

} // namespace kestrov
