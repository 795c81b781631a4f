#include "shell/popover/MenuText.h"

#include "design/tokens/ODFont.h"

namespace kestrov::MenuText {

namespace {

QFont rounded(qreal size, QFont::Weight weight)
{
    return ODFont::font(ODFace::title, size, weight, false);
}

QFont mono(qreal size, QFont::Weight weight)
{
    return ODFont::font(ODFace::mono, size, weight);
}

} // namespace

// clang-format off
const QFont& headerTitle() { static const QFont font = rounded(16, QFont::DemiBold); return font; }
const QFont& headerMeta() { static const QFont font = rounded(12, QFont::Medium); return font; }
const QFont& sectionTitle() { static const QFont font = rounded(13, QFont::DemiBold); return font; }
const QFont& sectionMeta() { static const QFont font = rounded(11, QFont::Medium); return font; }
const QFont& tab() { static const QFont font = rounded(12, QFont::Bold); return font; }
const QFont& rowTitle() { static const QFont font = rounded(12, QFont::DemiBold); return font; }
const QFont& rowBody() { static const QFont font = rounded(11, QFont::Medium); return font; }
const QFont& rowMeta() { static const QFont font = rounded(10, QFont::Medium); return font; }
const QFont& rowMono() { static const QFont font = mono(11, QFont::DemiBold); return font; }
const QFont& metric() { static const QFont font = rounded(13, QFont::DemiBold); return font; }
const QFont& chip() { static const QFont font = rounded(10, QFont::Bold); return font; }
const QFont& microMono() { static const QFont font = mono(9, QFont::DemiBold); return font; }
// clang-format on

} // namespace kestrov::MenuText
