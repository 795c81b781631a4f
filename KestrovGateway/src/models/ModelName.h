#pragma once

#include <QStringView>

namespace kestrov {

namespace ModelName {

// The last non-empty "/" component of a model name ("org/name" -> "name"), or the whole name when
// it has none.
QStringView lastComponent(QStringView model);

} // namespace ModelName

} // namespace kestrov
