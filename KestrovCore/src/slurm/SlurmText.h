#pragma once

#include <QStringView>

namespace kestrov {

// Small text rules that both the queue parser and the client apply to what SLURM prints.
namespace SlurmText {

// The characters at the start of `text` that are Unicode number characters (any digit, letter-like
// or other number, also outside the Basic Multilingual Plane); empty when the text does not start
// with one.
QStringView leadingNumberRun(QStringView text);

// Whether `text` is a job id as SLURM writes it: ASCII digits, then maybe an array task ("_7") or
// task range ("_[1-9%2]") and a heterogeneous component ("+1"). Nothing else may reach a SLURM
// command as a job id: a text that starts with "-" would be an option.
bool isJobID(QStringView text);

} // namespace SlurmText

} // namespace kestrov
