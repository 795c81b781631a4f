#include "stage/RedesignSections.h"

namespace kestrov::RedesignSections {

const QList<AppSection>& visible()
{
    static const QList<AppSection> offered{
        AppSection::dashboard, AppSection::myActivity, AppSection::runs,          AppSection::hardware,
        AppSection::processes, AppSection::usage,      AppSection::connectionMap, AppSection::terminal,
        AppSection::alerts,    AppSection::jobs,       AppSection::settings,
    };
    return offered;
}

AppSection clamp(std::optional<AppSection> section)
{
    if (section && visible().contains(*section))
        return *section;
    return visible().first();
}

} // namespace kestrov::RedesignSections
