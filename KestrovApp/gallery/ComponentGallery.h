#pragma once

#include "design/surfaces/ODBackground.h"

#include <QTemporaryDir>

namespace kestrov {

class Preferences;

// Every component of the design library on the backdrop, in the looks a screen gives it: long names, empty and
// busy states. Its theme picker saves to a scratch file, never to the user's preferences. A development tool for
// looking at the components, not part of the application.
class ComponentGallery : public ODBackground {
    Q_OBJECT

public:
    explicit ComponentGallery(const Preferences& preferences, QWidget* parent = nullptr);

private:
    QTemporaryDir m_scratch;
};

} // namespace kestrov
