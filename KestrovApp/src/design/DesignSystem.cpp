#include "design/DesignSystem.h"

#include "design/fonts/BundledFonts.h"
#include "design/tokens/ThemeStore.h"

namespace kestrov {

void startDesignSystem(const Preferences& preferences)
{
    BundledFonts::registerAll();
    ThemeStore::applySavedTheme(preferences);
}

} // namespace kestrov
