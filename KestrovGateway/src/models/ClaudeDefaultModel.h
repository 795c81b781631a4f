#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

// The default Claude model kept in the "model" member of a JSON settings document. Works on the
// document's bytes only; which file holds them is the caller's business.
namespace ClaudeDefaultModel {

enum class UpdateError { notAnObject };

QString description(UpdateError error);

// The "model" member's text (possibly empty); none without data, for data that is no JSON object,
// and when the member is missing or no string.
std::optional<QString> current(const std::optional<QByteArray>& settingsJSON);

// The document with "model" set to `model` and every other member kept, pretty-printed with sorted
// keys. No data or empty data starts from an empty object; data that is no JSON object is refused.
std::expected<QByteArray, UpdateError> updated(const std::optional<QByteArray>& settingsJSON, const QString& model);

} // namespace ClaudeDefaultModel

} // namespace kestrov
