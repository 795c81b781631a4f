#include "design/DesignSystem.h"

#include "design/fonts/BundledFonts.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ThemeStore.h"

namespace kestrov {

void startDesignSystem(const Preferences& preferences)
{
    BundledFonts::registerAll();
    ThemeStore::applySavedTheme(preferences);
    // Reduced motion stills the breathing dots along with the backdrop, and figures change without a glide.
    MotionClock& breathing = MotionClock::breathing();
    breathing.setHeld(preferences.reduceMotion());
    ReducedMotion::set(preferences.reduceMotion());
    QObject::connect(&preferences, &Preferences::reduceMotionChanged, &breathing, &MotionClock::setHeld,
                     Qt::UniqueConnection);
    QObject::connect(&preferences, &Preferences::reduceMotionChanged, &breathing, &ReducedMotion::set);
}

} // namespace kestrov
