#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace kestrov {

// Canonical 8-4-4-4-12 text with upper-case hexadecimal digits, as identifiers are written in JSON
// and inside the keys of runs and alerts.
QString uuidText(const QUuid& id);

// Reads the canonical form with digits in either case; anything else (braces, blanks, other lengths)
// is no UUID.
std::optional<QUuid> parseUUIDText(QStringView text);

} // namespace kestrov
