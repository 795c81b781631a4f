#pragma once

#include <QFont>

namespace kestrov {

// The system's own font at `size` logical pixels and `weight`: its fixed-pitch face when `monospaced`, else its
// general face (the rounded design of the older token set has no counterpart here, so the general face stands in).
QFont systemFont(qreal size, QFont::Weight weight, bool monospaced = false);

} // namespace kestrov
