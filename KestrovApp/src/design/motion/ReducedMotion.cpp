#include "design/motion/ReducedMotion.h"

namespace kestrov::ReducedMotion {

namespace {

bool reducedMotion = false;
int ignoring = 0;

} // namespace

void set(bool reduced)
{
    reducedMotion = reduced;
}

bool isOn()
{
    return reducedMotion && ignoring == 0;
}

Ignoring::Ignoring(bool ignores)
    : m_ignores(ignores)
{
    if (m_ignores)
        ++ignoring;
}

Ignoring::~Ignoring()
{
    if (m_ignores)
        --ignoring;
}

} // namespace kestrov::ReducedMotion
