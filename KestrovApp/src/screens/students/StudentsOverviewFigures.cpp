#include "screens/students/StudentsOverviewFigures.h"

#include "insight/FSInsightModel.h"

namespace kestrov {

StudentsOverviewFigures StudentsOverviewFigures::make(const AppSnapshot& snapshot)
{
    StudentsOverviewFigures figures;
    for (const FSUserAggregate& user : FSInsightModel(snapshot).users)
        figures.roster.append(StudentCardFigures::roster(user));
    if (!figures.roster.isEmpty())
        figures.rosterSubtitle = rosterSubtitleFor(figures.roster.size());
    return figures;
}

QString StudentsOverviewFigures::rosterSubtitleFor(qsizetype users)
{
    return QString::number(users) + (users == 1 ? QStringLiteral(" user visible") : QStringLiteral(" users visible"));
}

} // namespace kestrov
