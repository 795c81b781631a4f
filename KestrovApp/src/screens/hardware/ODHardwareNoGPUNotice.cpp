#include "screens/hardware/ODHardwareNoGPUNotice.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal sideInset = 13;
constexpr qreal endInset = 11;
constexpr qreal spacing = 8;

QFont noticeFont()
{
    return ODFont::title(11.5, QFont::Medium);
}

qreal symbolSide()
{
    return SymbolIcons::sideForPointSize(10.5);
}

qreal lineHeight()
{
    return std::max(symbolSide(), QFontMetricsF(noticeFont()).height());
}

} // namespace

ODHardwareNoGPUNotice::ODHardwareNoGPUNotice(QString serverName, QWidget* parent)
    : ODValueView(std::move(serverName), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(lineHeight() + 2 * endInset)));
}

QString ODHardwareNoGPUNotice::text(const QString& serverName)
{
    return QStringLiteral("No GPU telemetry for ") + serverName;
}

QSize ODHardwareNoGPUNotice::sizeHint() const
{
    const qreal width
        = 2 * sideInset + symbolSide() + spacing + QFontMetricsF(noticeFont()).horizontalAdvance(text(m_value));
    return {int(std::ceil(width)), int(std::ceil(lineHeight() + 2 * endInset))};
}

QSize ODHardwareNoGPUNotice::minimumSizeHint() const
{
    return {int(std::ceil(2 * sideInset + symbolSide() + spacing)), sizeHint().height()};
}

void ODHardwareNoGPUNotice::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked inside the bounds: the 1-pixel line's centre sits half a pixel in.
    QPen dashed(ODColor::hairline, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({3, 3});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12));
    painter.restore();

    const QRectF line = box.adjusted(sideInset, endInset, -sideInset, -endInset);
    const QRectF symbol(line.left(), line.center().y() - symbolSide() / 2, symbolSide(), symbolSide());
    SymbolIcons::paint(painter, u"cpu", symbol, ODColor::textDim);
    const QRectF label(symbol.right() + spacing, line.top(),
                       std::max<qreal>(0, line.right() - symbol.right() - spacing), line.height());
    TextLine::draw(painter, label, text(m_value), noticeFont(), ODColor::textTertiary);
}

} // namespace kestrov
