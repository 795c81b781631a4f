#pragma once

#include "stage/ODScreen.h"

#include <functional>

namespace kestrov {

class LabDanthMailer;

// How the content switch shows one section: the screen it builds and whether that screen fills the whole stage
// (no scrolling, no margin) or scrolls vertically inside a 24-pixel margin.
struct SectionScreen {
    bool fillsStage = false;
    std::function<ODScreen*(const ODScreenServices&)> make;
};

// The one table from sections to their screens, and the first-run wizard. A section's issue replaces its
// placeholder here with the real screen.
namespace SectionScreens {

// `mailer` carries the lab story's digest; none leaves it unsent with a reason.
SectionScreen forSection(AppSection section, LabDanthMailer* mailer = nullptr);

// The first-run connection wizard, shown while no server is configured. It calls `onReachedDone` no later than it
// saves the first server and `onFinished` when the user leaves it for the application.
QWidget*
makeWizard(const ODScreenServices& services, std::function<void()> onReachedDone, std::function<void()> onFinished);

} // namespace SectionScreens

} // namespace kestrov
