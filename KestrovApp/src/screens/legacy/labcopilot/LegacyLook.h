#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace kestrov {

// The older look's small pieces the Lab Copilot window is put together from.
namespace LegacyLook {

// A label that never reads its text as markup.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, const QString& objectName = {});

} // namespace LegacyLook

} // namespace kestrov
