#pragma once

class QAbstractScrollArea;
class QString;

namespace kestrov {

// The house look of a scroll area's bars on the dark backdrop: no arrows, no groove, a slim rounded thumb in a
// faint light tint that brightens under the pointer, whatever the desktop's own style draws.
namespace ODScrollBarStyle {

QString styleSheet();
// Gives both of `area`'s bars the look and clears the corner between them.
void apply(QAbstractScrollArea* area);

} // namespace ODScrollBarStyle

} // namespace kestrov
