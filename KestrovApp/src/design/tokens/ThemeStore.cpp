#include "design/tokens/ThemeStore.h"

#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"

namespace kestrov {

ThemeStore::ThemeStore(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_theme(savedTheme(preferences))
{
    AccentTheme::set(m_theme);
}

void ThemeStore::select(const ODTheme& theme)
{
    // The accent is in force before observers hear of the change, so what they redraw shows it.
    m_theme = theme;
    m_preferences.setThemeID(theme.id);
    AccentTheme::set(theme);
    emit themeChanged(m_theme);
}

ODTheme ThemeStore::savedTheme(const Preferences& preferences)
{
    const std::optional<QString> id = preferences.themeID();
    if (!id)
        return ODTheme::defaultTheme();
    return ODTheme::withId(*id).value_or(ODTheme::defaultTheme());
}

void ThemeStore::applySavedTheme(const Preferences& preferences)
{
    AccentTheme::set(savedTheme(preferences));
}

} // namespace kestrov
