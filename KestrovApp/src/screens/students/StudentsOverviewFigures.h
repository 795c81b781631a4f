#pragma once

#include "model/AppSnapshot.h"
#include "screens/students/cards/StudentCardFigures.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What the students overview shows of the whole snapshot (every server and every user, not the viewer's slice):
// one roster card per user of the insight model, or the notice when there is none.
struct StudentsOverviewFigures {
    QList<StudentRosterFigures> roster;
    std::optional<QString> rosterSubtitle; // "1 user visible", "12 users visible"; none: the notice instead

    bool operator==(const StudentsOverviewFigures&) const = default;

    static StudentsOverviewFigures make(const AppSnapshot& snapshot);
    static QString rosterSubtitleFor(qsizetype users);
};

} // namespace kestrov
