#pragma once

#include "wire/WireEnum.h"

#include <QList>
#include <QString>

namespace kestrov {

// The sections of the main window, one screen each. The raw value is the section's title wherever it is named on
// screen; `key` is its name in object names, captures and logs.
enum class AppSection {
    dashboard,
    myActivity,
    runs,
    hardware,
    processes,
    controls,
    aiDanth,
    usage,
    connectionMap,
    terminal,
    alerts,
    labStory,
    jobs,
    servers,
    settings,
};

template <>
struct EnumTable<AppSection> {
    static constexpr std::array<EnumCase<AppSection>, 15> cases{{
        {AppSection::dashboard, "Dashboard", "Dashboard"},
        {AppSection::myActivity, "My Sessions", "My Sessions"},
        {AppSection::runs, "Training Runs", "Training Runs"},
        {AppSection::hardware, "Hardware", "Hardware"},
        {AppSection::processes, "Processes", "Processes"},
        {AppSection::controls, "Controls", "Controls"},
        {AppSection::aiDanth, "AI Danth", "AI Danth"},
        {AppSection::usage, "Usage Insights", "Usage Insights"},
        {AppSection::connectionMap, "Network Map", "Network Map"},
        {AppSection::terminal, "Terminal", "Terminal"},
        {AppSection::alerts, "Alerts", "Alerts"},
        {AppSection::labStory, "Lab Story", "Lab Story"},
        {AppSection::jobs, "Jobs", "Jobs"},
        {AppSection::servers, "Servers", "Servers"},
        {AppSection::settings, "Settings", "Settings"},
    }};
};

namespace AppSections {

// The system symbol drawn for the section (SymbolIcons).
QString icon(AppSection section);
// The case's own name ("connectionMap"): stable, free of blanks, never shown.
QString key(AppSection section);
std::optional<AppSection> fromKey(QStringView key);

} // namespace AppSections

} // namespace kestrov
