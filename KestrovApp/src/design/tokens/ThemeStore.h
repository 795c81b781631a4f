#pragma once

#include "design/tokens/ODTheme.h"

#include <QObject>

namespace kestrov {

class Preferences;

// Holds the user's accent theme, saves every choice under "orivdanth.theme" and puts it in force for the whole
// interface (AccentTheme). Each screen that lets the user pick makes its own store. Main thread only.
class ThemeStore : public QObject {
    Q_OBJECT

public:
    // Starts with the saved theme (the default one when nothing or an unknown id is saved; an unknown id stays
    // saved) and puts it in force.
    explicit ThemeStore(Preferences& preferences, QObject* parent = nullptr);

    const ODTheme& theme() const { return m_theme; }

    // Makes `theme` current, saves its id and puts it in force; observers hear of it even when it was already
    // the current one.
    void select(const ODTheme& theme);

    // The saved theme, or the default one.
    static ODTheme savedTheme(const Preferences& preferences);
    // Puts the saved theme in force. The program calls it at start, before anything is drawn, so the user's
    // choice shows from the first frame and not only once a picker has been opened.
    static void applySavedTheme(const Preferences& preferences);

signals:
    void themeChanged(const ODTheme& theme);

private:
    Preferences& m_preferences;
    ODTheme m_theme;
};

} // namespace kestrov
