#pragma once

namespace kestrov::ReducedMotion {

// Whether figures change without motion: the preference "reduceMotion", which the design system follows. While it
// is on, every change shows at once (also one given a motion before), a move under way stands at its end, and no
// animation asks for frames. Main thread only, like the views that ask.
void set(bool reduced);
bool isOn();

// While one that ignores lives, motion reads as not reduced: the motions of a screen that moves whatever the
// preference says are made and read inside one.
class Ignoring {
public:
    explicit Ignoring(bool ignores = true);
    ~Ignoring();
    Ignoring(const Ignoring&) = delete;
    Ignoring& operator=(const Ignoring&) = delete;

private:
    bool m_ignores;
};

} // namespace kestrov::ReducedMotion
