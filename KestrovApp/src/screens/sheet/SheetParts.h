#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace kestrov {

// Small pieces the detail sheets' cards are built from.
namespace SheetParts {

// A column of `parts` without margins, `spacing` apart.
QWidget* column(const QList<QWidget*>& parts, int spacing = 0);
// The small upper-cased caption over a figure: the title face at 8.5, semibold, tracked 1.53, dim.
QLabel* caption(const QString& text);
// A caption at the left and `value` at the right in `valueFont`.
QWidget* captionValueLine(QLabel* caption, QLabel* value);
// `content` padded `vertical` above and below, with a hairline over its bottom edge when `divided`.
QWidget* dividedRow(QWidget* content, int vertical, bool divided);

} // namespace SheetParts

} // namespace kestrov
