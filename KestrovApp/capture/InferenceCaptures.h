#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The inference page with its lab server's services answering on loopback, and with nothing answering.
QList<ScreenCapture> inferenceCaptures();

// The detail sheets of the gateway's services, their logs answered on this machine.
QList<ScreenCapture> serviceSheetCaptures();

// The controls page in the user's role, with and without a server that drives inference.
QList<ScreenCapture> controlCaptures();

} // namespace kestrov
