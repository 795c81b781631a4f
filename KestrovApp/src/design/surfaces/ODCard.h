#pragma once

#include "design/surfaces/ODSurface.h"

namespace kestrov {

// The card most content sits on: a glass panel with corners of radius 16.
class ODCard : public ODSurface {
    Q_OBJECT

public:
    explicit ODCard(qreal padding, bool fill = false, QWidget* parent = nullptr)
        : ODSurface(Look::glass, 16, padding, fill, parent)
    {
    }
};

} // namespace kestrov
