#pragma once

namespace kestrov::ReducedMotion {

// Whether figures change without motion: the preference "reduceMotion", which the design system follows. While it
// is on, every change shows at once (also one given a motion before), a move under way stands at its end, and no
// animation asks for frames. Main thread only, like the views that ask.
void set(bool reduced);
bool isOn();

} // namespace kestrov::ReducedMotion
