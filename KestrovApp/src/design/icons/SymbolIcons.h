#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QStringList>
#include <QStringView>

#include <optional>

class QPainter;

namespace kestrov {

// The system symbol names the interface draws its icons by ("cpu", "checkmark.circle.fill"), each mapped to a
// bundled SVG and tinted when drawn. One table in SymbolIcons.cpp: a missing icon is fixed there. Main thread only.
namespace SymbolIcons {

bool contains(QStringView name);
// Every mapped name, sorted.
QStringList names();
// The Qt resource of the icon that stands in for the name, if it has one.
std::optional<QString> resource(QStringView name);

// The side of the square a symbol takes when a design draws it "in the system font at `size` points".
qreal sideForPointSize(qreal size);

// The symbol in `tint`, `side` logical pixels square, cached by name, size, weight, tint and device pixel ratio.
// A null pixmap when the name has no icon.
QPixmap pixmap(QStringView name, qreal side, const QColor& tint, QFont::Weight weight, qreal devicePixelRatio);

// Draws the symbol centred in `box` at the largest square that fits. A name without an icon draws a neutral
// dashed placeholder instead and is logged once per process.
void paint(
    QPainter& painter, QStringView name, const QRectF& box, const QColor& tint, QFont::Weight weight = QFont::Normal);

} // namespace SymbolIcons

} // namespace kestrov
