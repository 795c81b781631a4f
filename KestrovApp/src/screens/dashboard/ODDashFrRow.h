#pragma once

#include "design/layout/ODFrRow.h"

namespace kestrov {

// The rows the dashboard's cards sit in, two to a row: the wide card takes 1.6 parts and the narrow one 1.0 of the
// width left after a 12-pixel gap, and both are offered the height of the taller, so their panels line up.
inline ODFrRow dashCardRow()
{
    return ODFrRow{{1.6, 1.0}, 12};
}

} // namespace kestrov
