#include "stage/AppSection.h"

#include <algorithm>

namespace kestrov {

namespace {

struct SectionLook {
    AppSection section;
    const char* key;
    const char* icon;
};

constexpr std::array<SectionLook, 15> looks{{
    {AppSection::dashboard, "dashboard", "gauge.with.dots.needle.67percent"},
    {AppSection::myActivity, "myActivity", "person.crop.circle.badge.checkmark"},
    {AppSection::runs, "runs", "point.3.connected.trianglepath.dotted"},
    {AppSection::hardware, "hardware", "memorychip.fill"},
    {AppSection::processes, "processes", "cpu"},
    {AppSection::controls, "controls", "slider.horizontal.3"},
    {AppSection::aiDanth, "aiDanth", "bolt.horizontal.circle"},
    {AppSection::usage, "usage", "sparkles"},
    {AppSection::connectionMap, "connectionMap", "network.badge.shield.half.filled"},
    {AppSection::terminal, "terminal", "apple.terminal"},
    {AppSection::alerts, "alerts", "bell.badge"},
    {AppSection::labStory, "labStory", "book.pages"},
    {AppSection::jobs, "jobs", "square.stack.3d.up.badge.a"},
    {AppSection::servers, "servers", "server.rack"},
    {AppSection::settings, "settings", "gearshape"},
}};

constexpr bool looksInCaseOrder()
{
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (static_cast<std::size_t>(looks[i].section) != i)
            return false;
    }
    return looks.size() == EnumTable<AppSection>::cases.size();
}
static_assert(looksInCaseOrder(), "one look per section, in case order");

const SectionLook& lookOf(AppSection section)
{
    return looks[static_cast<std::size_t>(section)];
}

} // namespace

namespace AppSections {

QString icon(AppSection section)
{
    return QString::fromLatin1(lookOf(section).icon);
}

QString key(AppSection section)
{
    return QString::fromLatin1(lookOf(section).key);
}

std::optional<AppSection> fromKey(QStringView key)
{
    const auto it
        = std::ranges::find_if(looks, [key](const SectionLook& look) { return key == QLatin1StringView(look.key); });
    return it == looks.end() ? std::nullopt : std::optional(it->section);
}

} // namespace AppSections

} // namespace kestrov
