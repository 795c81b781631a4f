#pragma once

#include "design/tokens/ODGradient.h"

#include <QColor>

namespace kestrov {

struct ODTheme;

// A colour from sRGB components between 0 and 1, stored exactly as QColor::fromRgbF stores them, but
// built at compile time so that every token is a constant without start-up order.
constexpr QColor rgbF(double red, double green, double blue, double alpha = 1.0)
{
    auto channel = [](double value) {
        const double clamped = value < 0 ? 0 : (value > 1 ? 1 : value);
        return static_cast<ushort>(clamped * 65535.0 + 0.5);
    };
    return QColor(QColor::Rgb, channel(alpha), channel(red), channel(green), channel(blue));
}

// The fixed colour tokens of the interface. They are made for dark windows and never follow the
// system appearance.
namespace ODColor {

// Surfaces.
inline constexpr QColor canvas = rgbF(0.0157, 0.0235, 0.0549);
inline constexpr QColor sidebar = rgbF(0.0353, 0.051, 0.102, 0.72);
inline constexpr QColor panel = rgbF(0.0471, 0.0667, 0.1333, 0.55);
inline constexpr QColor panelBorder = rgbF(0.549, 0.627, 0.863, 0.13);
inline constexpr QColor nested = rgbF(0.0392, 0.0588, 0.1176, 0.72);
inline constexpr QColor nestedSeam = rgbF(0.549, 0.627, 0.863, 0.1);
inline constexpr QColor well = rgbF(0.0235, 0.0353, 0.0784, 0.8);
inline constexpr QColor wellBorder = rgbF(0.549, 0.627, 0.863, 0.11);
inline constexpr QColor track = rgbF(0.471, 0.549, 0.745, 0.14);
inline constexpr QColor hairline = rgbF(0.549, 0.627, 0.863, 0.2);

// Text levels, brightest first.
inline constexpr QColor textBright = rgbF(0.949, 0.965, 1.0);
inline constexpr QColor text = rgbF(0.902, 0.925, 0.961);
inline constexpr QColor textData = rgbF(0.843, 0.878, 0.949);
inline constexpr QColor textSecondary = rgbF(0.788, 0.831, 0.918);
inline constexpr QColor textMuted = rgbF(0.667, 0.714, 0.812);
inline constexpr QColor textTertiary = rgbF(0.545, 0.588, 0.678);
inline constexpr QColor textDim = rgbF(0.353, 0.396, 0.498);
inline constexpr QColor textFaint = rgbF(0.29, 0.329, 0.424);

// Accents; green, amber and red are also the good, warning and bad states.
inline constexpr QColor teal = rgbF(0.369, 0.918, 0.831);
inline constexpr QColor tealSoft = rgbF(0.49, 0.89, 0.784);
inline constexpr QColor tealDeep = rgbF(0.176, 0.831, 0.749);
inline constexpr QColor tealLight = rgbF(0.616, 0.965, 0.902);
inline constexpr QColor violet = rgbF(0.427, 0.373, 0.941);
inline constexpr QColor violetSoft = rgbF(0.486, 0.424, 0.949);
inline constexpr QColor purple = rgbF(0.655, 0.545, 0.98);
inline constexpr QColor indigo = rgbF(0.506, 0.549, 0.973);
inline constexpr QColor indigoSoft = rgbF(0.647, 0.706, 0.988);
inline constexpr QColor pink = rgbF(0.957, 0.447, 0.714);
inline constexpr QColor pinkDeep = rgbF(0.925, 0.282, 0.6);
inline constexpr QColor magentaChip = rgbF(1.0, 0.82, 0.855);
inline constexpr QColor green = rgbF(0.204, 0.827, 0.6);
inline constexpr QColor cyan = rgbF(0.133, 0.827, 0.933);
inline constexpr QColor amber = rgbF(0.984, 0.749, 0.141);
inline constexpr QColor amberLight = rgbF(0.988, 0.827, 0.302);
inline constexpr QColor amberDeep = rgbF(0.961, 0.62, 0.043);
inline constexpr QColor orange = rgbF(0.984, 0.573, 0.235);
inline constexpr QColor red = rgbF(0.984, 0.443, 0.522);
inline constexpr QColor blue = rgbF(0.376, 0.647, 0.98);
inline constexpr QColor blueDeep = rgbF(0.231, 0.51, 0.965);
inline constexpr QColor lightPurple = rgbF(0.769, 0.71, 0.992);

// Gradients.
inline constexpr ODGradient brandMark = ODGradient::radial({tealLight, tealDeep, violet}, QPointF(0.34, 0.3), 20);
inline constexpr ODGradient vramGradient = ODGradient::leadingToTrailing({violetSoft, purple});
inline constexpr ODGradient tealGradient = ODGradient::leadingToTrailing({tealDeep, teal});
inline constexpr ODGradient violetGradient = ODGradient::leadingToTrailing({violetSoft, purple});

// The user's accent: the secondary colour of the accent theme in force (AccentTheme below).
QColor themeAccent();

// WCAG 2 relative luminance, from 0 (black) to 1 (white); opacity plays no part. A colour without an
// sRGB form (an invalid QColor) has luminance 0.
double relativeLuminance(const QColor& color);

// `color` at a further `opacity` (0 to 1): its own opacity multiplied, as a tinted fill or halo takes it.
QColor withOpacity(QColor color, qreal opacity);

// The text colour to draw on a fill: textBright, or canvas when that contrasts strictly better.
QColor onFill(const QColor& fill);

// `color` as a style sheet writes it: "rgba(r, g, b, a)", the opacity with three decimals.
QString css(const QColor& color);

} // namespace ODColor

// The accent theme in force for the whole process. It starts as the default theme and changes only through
// ThemeStore, which also puts the saved theme in force at start. Main thread only.
class AccentTheme {
public:
    static const ODTheme& current();

private:
    friend class ThemeStore;
    static void set(const ODTheme& theme);
};

} // namespace kestrov
