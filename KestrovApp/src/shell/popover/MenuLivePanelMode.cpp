#include "shell/popover/MenuLivePanelMode.h"

#include "design/tokens/SystemPalette.h"

namespace kestrov::MenuLivePanelModes {

namespace {

struct Row {
    const char16_t* raw;
    const char16_t* label;
    const char16_t* symbol;
    const char16_t* title;
    const char16_t* subtitle;
    QColor tint;
};

const Row& row(MenuLivePanelMode mode)
{
    static const Row rows[] = {
        {u"telemetry", u"Brief", u"list.bullet.rectangle.portrait.fill", u"Operations Brief", u"Latest server signals",
         SystemPalette::green},
        {u"users", u"Users", u"person.2.fill", u"Users Right Now", u"Connected users, commands, and resource footprint",
         SystemPalette::blue},
        {u"capacity", u"Capacity", u"gauge.open.with.lines.needle.33percent", u"Idle Capacity",
         u"What is available while the lab is quiet", SystemPalette::orange},
    };
    return rows[static_cast<int>(mode)];
}

} // namespace

const QList<MenuLivePanelMode>& all()
{
    static const QList<MenuLivePanelMode> modes{MenuLivePanelMode::telemetry, MenuLivePanelMode::users,
                                                MenuLivePanelMode::capacity};
    return modes;
}

QString rawValue(MenuLivePanelMode mode)
{
    return QString::fromUtf16(row(mode).raw);
}

QString tabLabel(MenuLivePanelMode mode)
{
    return QString::fromUtf16(row(mode).label);
}

QString tabSymbol(MenuLivePanelMode mode)
{
    return QString::fromUtf16(row(mode).symbol);
}

QString headerTitle(MenuLivePanelMode mode)
{
    return QString::fromUtf16(row(mode).title);
}

QString headerSubtitle(MenuLivePanelMode mode)
{
    return QString::fromUtf16(row(mode).subtitle);
}

QColor tint(MenuLivePanelMode mode)
{
    return row(mode).tint;
}

qsizetype newsEventLimit(const AppSnapshot& snapshot)
{
    constexpr qsizetype fallback = 5;
    if (snapshot.labEventStores.isEmpty() || snapshot.labEventStores.first().exportLimit < 0)
        return fallback;
    return snapshot.labEventStores.first().exportLimit;
}

} // namespace kestrov::MenuLivePanelModes
