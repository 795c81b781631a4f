#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// Short model names for chips and titles.
namespace ModelChip {

// The last "/" component of the name without the "Meta-" and "Llama-3.x-" noise, each "-" part with
// three or more capitals cut to those capitals ("WhiteRabbitNeo-2.5-Qwen" -> "WRN-2.5-Qwen"), then
// " · " and the precision in capitals when one is given.
QString label(QStringView model, const std::optional<QString>& precision = std::nullopt);

// The text with every space-separated word that looks like a long model name shortened by label();
// the spaces stay as they were.
QString compressModelNames(QStringView text);

} // namespace ModelChip

} // namespace kestrov
