#pragma once

#include <QFont>

namespace kestrov {

// The twelve text styles of the menu-bar popover; every popover view draws its text with them. Each font is made
// once, on first use. The rounded styles are the system font (never the title face); the mono ones are the mono
// face when the bundled faces are in use, else the system's fixed font. Sizes in logical pixels.
namespace MenuText {

const QFont& headerTitle(); // 16 semibold
const QFont& headerMeta(); // 12 medium
const QFont& sectionTitle(); // 13 semibold
const QFont& sectionMeta(); // 11 medium
const QFont& tab(); // 12 bold
const QFont& rowTitle(); // 12 semibold
const QFont& rowBody(); // 11 medium
const QFont& rowMeta(); // 10 medium
const QFont& rowMono(); // 11 semibold, mono
const QFont& metric(); // 13 semibold
const QFont& chip(); // 10 bold
const QFont& microMono(); // 9 semibold, mono

} // namespace MenuText

} // namespace kestrov
