#include "design/motion/ReducedMotion.h"

namespace kestrov::ReducedMotion {

namespace {

bool reducedMotion = false;

} // namespace

void set(bool reduced)
{
    reducedMotion = reduced;
}

bool isOn()
{
    return reducedMotion;
}

} // namespace kestrov::ReducedMotion
