#pragma once

#include <QString>

namespace kestrov {

// A text no one else can guess: 128 bits from the system's random source as 32 lower-case hex digits.
// A command puts one in what it prints where outside text could imitate its frame (a row's start, a
// section marker), and its reader believes only frames that carry it.
namespace RandomToken {

QString make();

} // namespace RandomToken

} // namespace kestrov
