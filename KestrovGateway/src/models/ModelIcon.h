#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The image asset of a model's family, by the first family name found in the model's last "/"
// component, ignoring case; none for a family without an image.
namespace ModelIcon {

std::optional<QString> asset(QStringView model);

} // namespace ModelIcon

} // namespace kestrov
