#pragma once

#include <QColor>

namespace kestrov {

// The platform's standard named colours, fixed at their dark-appearance values, for the views (the menu-bar
// popover and the older views) that draw with them rather than with ODColor. The interface is always dark, so
// they never follow a system appearance.
namespace SystemPalette {

inline constexpr QColor red{255, 69, 58};
inline constexpr QColor orange{255, 159, 10};
inline constexpr QColor yellow{255, 214, 10};
inline constexpr QColor green{50, 215, 75};
inline constexpr QColor mint{102, 212, 207};
inline constexpr QColor teal{106, 196, 220};
inline constexpr QColor cyan{93, 230, 255};
inline constexpr QColor blue{10, 132, 255};
inline constexpr QColor indigo{94, 92, 230};
inline constexpr QColor purple{191, 90, 242};
inline constexpr QColor pink{255, 55, 95};
inline constexpr QColor brown{172, 142, 104};
inline constexpr QColor gray{152, 152, 157};

// Text levels: primary, secondary, tertiary and quaternary.
inline constexpr QColor label{255, 255, 255, 217};
inline constexpr QColor secondaryLabel{255, 255, 255, 140};
inline constexpr QColor tertiaryLabel{255, 255, 255, 64};
inline constexpr QColor quaternaryLabel{255, 255, 255, 26};

// Backgrounds of windows and controls.
inline constexpr QColor windowBackground{30, 30, 30};
inline constexpr QColor controlBackground{23, 23, 23};
inline constexpr QColor separator{255, 255, 255, 26};

} // namespace SystemPalette

} // namespace kestrov
