#pragma once

#include "design/surfaces/ODSurface.h"

namespace kestrov {

// A recessed well, denser than a card: radius 16, its own fill and border, no glass.
class ODWell : public ODSurface {
    Q_OBJECT

public:
    explicit ODWell(qreal padding, bool fill = false, QWidget* parent = nullptr)
        : ODSurface(Look::well, 16, padding, fill, parent)
    {
    }
};

} // namespace kestrov
