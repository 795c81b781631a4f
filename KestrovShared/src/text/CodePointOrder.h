#pragma once

#include <QStringView>

namespace kestrov {

// Plain string order: texts compared by their Unicode code points in turn, case-sensitive and without
// any locale. It differs from comparing UTF-16 units only where a character beyond U+FFFF meets one
// from U+E000 to U+FFFF: the first sorts after the second here, before it in UTF-16.
namespace CodePointOrder {

// True when `a` comes strictly before `b`; a text sorts before every longer text it begins.
bool less(QStringView a, QStringView b);

} // namespace CodePointOrder

} // namespace kestrov
