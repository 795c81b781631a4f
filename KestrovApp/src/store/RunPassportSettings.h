#pragma once

#include "store/UserRunPassportRecord.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace kestrov {

class Preferences;

// The run passports kept in the user's preferences under "kestrov.userRunPassports": one compact JSON
// array of passports.
namespace RunPassportSettings {

// The compact JSON array; none when a figure is not a finite number, which JSON cannot hold.
std::optional<QByteArray> encode(const QList<UserRunPassportRecord>& passports);

// The passports of a stored value; empty when there is none, or when it is not an array of passports
// that all read (one unreadable passport makes the whole value unreadable).
QList<UserRunPassportRecord> decode(const QByteArray& stored);

QList<UserRunPassportRecord> load(const Preferences& preferences);

// Writes the encoded value at once. False when the preferences file could not be written.
[[nodiscard]] bool save(Preferences& preferences, const QByteArray& encoded);

} // namespace RunPassportSettings

} // namespace kestrov
