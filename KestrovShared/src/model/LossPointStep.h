#pragma once

#include "model/TrainingMetric.h"

namespace kestrov::LossPointStep {

// A training-loss point whose step the log never printed claims none: it is numbered among such points instead
// ("point 188") and carries that number negated as its step. A printed step is never negative, and numbers start
// at 1, so the two never meet.
inline bool isPrinted(const TrainingMetric& point)
{
    return point.step >= 0;
}

// The number of a point whose step was never printed.
inline qint64 number(const TrainingMetric& point)
{
    return -point.step;
}

// The step a point numbered `number` (1 or more) carries.
inline qint64 ofNumber(qint64 number)
{
    return -number;
}

} // namespace kestrov::LossPointStep
