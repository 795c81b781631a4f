#include "screens/alerts/ODAlertJump.h"

#include "screens/alerts/ODAlertRemediation.h"

namespace kestrov {

std::optional<ODAlertJump> odAlertJumpAction(const KestrovAlert& alert)
{
    const QString text = ODAlertRemediation::haystack(alert);
    if (text.contains(u"ssh") || text.contains(u"brute"))
        return ODAlertJump{QStringLiteral("open network map"), AppSection::connectionMap};
    if (alert.runName)
        return ODAlertJump{QStringLiteral("view run"), AppSection::runs};
    if (text.contains(u"process") || text.contains(u"pid"))
        return ODAlertJump{QStringLiteral("view process"), AppSection::processes};
    return std::nullopt;
}

} // namespace kestrov
