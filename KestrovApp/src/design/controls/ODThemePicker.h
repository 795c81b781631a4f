#pragma once

#include "design/controls/ODControl.h"
#include "design/tokens/ODTheme.h"

#include <QWidget>

namespace kestrov {

class ThemeStore;

// One theme of the picker: the theme's gradient bar over its name on a nested panel, outlined in the theme's
// first colour while it is the store's theme. Reported as checked while selected.
class ODThemeSwatch : public ODControl {
    Q_OBJECT

public:
    ODThemeSwatch(ODTheme theme, QWidget* parent = nullptr);

    const ODTheme& theme() const { return m_theme; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ODTheme m_theme;
};

// The grid of the twelve accent themes, `columns` to a row. A click on a swatch selects its theme in the store
// (which saves it and puts the accent in force at once); the selected swatch follows the store.
class ODThemePicker : public QWidget {
    Q_OBJECT

public:
    ODThemePicker(ThemeStore& store, int columns, QWidget* parent = nullptr);

    QList<ODThemeSwatch*> swatches() const { return m_swatches; }

private:
    void mark(const ODTheme& selected);

    QList<ODThemeSwatch*> m_swatches;
};

} // namespace kestrov
