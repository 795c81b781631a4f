#pragma once

#include <QStringView>

namespace kestrov {

// Small text rules that both the queue parser and the client apply to what SLURM prints.
namespace SlurmText {

// The characters at the start of `text` that are Unicode number characters (any digit, letter-like
// or other number, also outside the Basic Multilingual Plane); empty when the text does not start
// with one.
QStringView leadingNumberRun(QStringView text);

} // namespace SlurmText

} // namespace kestrov
