#pragma once

#include <QFont>

namespace kestrov {

// The two type faces of the interface: the title face for titles, labels and prose, the mono face for figures,
// identifiers and commands.
enum class ODFace { title, mono };

namespace ODFont {

inline constexpr char titleFamily[] = "Space Grotesk";
inline constexpr char monoFamily[] = "JetBrains Mono";

// Whether "Space Grotesk" can be had, asked once per process on first use. Both faces follow this one answer:
// without it every text is set in the system's fonts, even when "JetBrains Mono" is there.
bool customFontsAvailable();

// The font of a text site: `face` at `size` logical pixels and `weight`, in the custom pair or the system pair
// as customFontsAvailable() decides.
QFont font(ODFace face, qreal size, QFont::Weight weight = QFont::Normal);
// The same rule for a given answer of the probe.
QFont font(ODFace face, qreal size, QFont::Weight weight, bool customFonts);

inline QFont title(qreal size, QFont::Weight weight = QFont::Normal)
{
    return font(ODFace::title, size, weight);
}
inline QFont mono(qreal size, QFont::Weight weight = QFont::Normal)
{
    return font(ODFace::mono, size, weight);
}

// Sizes in the design are logical pixels (the points of the screens they were drawn for), often fractional
// (10.5). Every font size is set through here.
void setLogicalSize(QFont& font, qreal size);

} // namespace ODFont

} // namespace kestrov
