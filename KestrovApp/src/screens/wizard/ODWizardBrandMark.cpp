#include "screens/wizard/ODWizardBrandMark.h"

#include "design/paint/Glow.h"
#include "design/tokens/ODColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

namespace kestrov {

ODWizardBrandMark::ODWizardBrandMark(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setFixedSize(side, side);
    setOverhang(QMargins(60, 60, 60, 60));
}

void ODWizardBrandMark::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(box);
    Glow::drawPath(painter, circle, ODColor::withOpacity(ODColor::tealDeep, 0.4), 14);
    Glow::drawPath(painter, circle, ODColor::withOpacity(ODColor::violet, 0.25), 30);
    painter.save();
    painter.setClipPath(circle);
    QSvgRenderer logo(QString::fromLatin1(logoResource));
    logo.setAspectRatioMode(Qt::KeepAspectRatio);
    logo.render(&painter, box);
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ODColor::hairline, 1));
    painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
}

ODWizardUniversityMark::ODWizardUniversityMark(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setFixedSize(sizeHint());
}

QSize ODWizardUniversityMark::sizeHint() const
{
    const QSizeF art = QSvgRenderer(QString::fromLatin1(logoResource)).defaultSize();
    const qreal width = art.height() > 0 ? art.width() * height / art.height() : height;
    return {static_cast<int>(std::ceil(width)), height};
}

void ODWizardUniversityMark::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.75);
    QSvgRenderer logo(QString::fromLatin1(logoResource));
    logo.setAspectRatioMode(Qt::KeepAspectRatio);
    logo.render(&painter, box);
}

} // namespace kestrov
