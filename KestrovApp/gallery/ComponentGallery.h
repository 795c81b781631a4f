#pragma once

#include "design/surfaces/ODBackground.h"

namespace kestrov {

class Preferences;

// Every component of the design library on the backdrop, in the looks a screen gives it: long names, empty and
// busy states. The theme picker saves to `preferences`. A development tool for looking at the components, not part of
// the application.
class ComponentGallery : public ODBackground {
    Q_OBJECT

public:
    explicit ComponentGallery(Preferences& preferences, QWidget* parent = nullptr);
};

} // namespace kestrov
