#pragma once

#include "wire/WireEnum.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <optional>

namespace kestrov {

class Preferences;

// The older interface variant; there is only one.
enum class UIVariant { velmarDanth };

template <>
struct EnumTable<UIVariant> {
    static constexpr std::array cases{EnumCase<UIVariant>{UIVariant::velmarDanth, "velmar_danth", "Velmar Danth"}};
};

// The older token set, still read by the main window (its dark appearance), the menu-bar popover (fonts and the
// unselected tab border) and the older views. Its fonts are the system's, never the bundled faces.
struct OrivTheme {
    struct Palette {
        QColor canvas;
        QColor canvasOverlayTop;
        QColor canvasOverlayBottom;
        QColor surface;
        QColor surfaceElevated;
        QColor surfaceStroke;
        QColor inkPrimary;
        QColor inkSecondary;
        QColor inkTertiary;
        QColor accent;
        QColor accentAlt;
        QColor success;
        QColor warning;
        QColor danger;
        QColor info;
        bool operator==(const Palette&) const = default;
    };

    struct Typography {
        QFont pageTitle;
        QFont sectionTitle;
        QFont sectionSubtitle;
        QFont sidebar;
        QFont cardTitle;
        QFont cardBody;
        QFont cardMeta;
        QFont cardLabel;
        QFont chip;
        QFont micro;
        QFont metricValue;
        QFont metricLabel;
        QFont monoBody;
        QFont monoMeta;
        QFont monoSmall;
        bool operator==(const Typography&) const = default;
    };

    // Points, except dividerOpacity (a fraction).
    struct Geometry {
        qreal cardRadius = 16;
        qreal chipRadius = 999;
        qreal cardInnerPadding = 17;
        qreal cardRowPadding = 10;
        qreal iconSize = 20;
        qreal metricMinHeight = 86;
        qreal strokeWidth = 1;
        qreal dividerOpacity = 0.2;
        bool operator==(const Geometry&) const = default;
    };

    enum class Chrome { theGrid };
    enum class Motion { none, gentle, spring, snap };
    enum class ColorScheme { light, dark };

    UIVariant variant = UIVariant::velmarDanth;
    Palette palette;
    Typography typography;
    Geometry geometry;
    Chrome chrome = Chrome::theGrid;
    Motion motion = Motion::gentle;
    ColorScheme appearance = ColorScheme::dark;
    // A platform backing material for surfaces; none here.
    std::optional<QString> surfaceMaterial;
    double backdropNoiseOpacity = 0;
    double chartGridOpacity = 0.12;

    bool operator==(const OrivTheme&) const = default;

    // The one value of the set, built on first use (after the QGuiApplication exists, for its fonts).
    static const OrivTheme& velmarDanth();
};

// Serves the older token set. It reads "ui.variant" when made, but with a single variant whatever is stored
// changes nothing, and it never changes afterwards.
class ThemeBroker {
public:
    explicit ThemeBroker(const Preferences& preferences);

    UIVariant variant() const { return m_variant; }
    const OrivTheme& theme() const { return *m_theme; }

private:
    UIVariant m_variant = UIVariant::velmarDanth;
    const OrivTheme* m_theme;
};

} // namespace kestrov
