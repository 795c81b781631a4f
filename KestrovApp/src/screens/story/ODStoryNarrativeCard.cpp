#include "screens/story/ODStoryNarrativeCard.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

ODStoryNarrativeCard::ODStoryNarrativeCard(QWidget* parent)
    : QWidget(parent)
    , m_content(new QVBoxLayout(this))
{
    m_content->setContentsMargins(24, 22, 24, 22);
    m_content->setSpacing(12);
    m_content->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ODStoryNarrativeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = ContinuousShape::roundedRect(box, radius);
    QLinearGradient wash(box.topLeft(), box.bottomRight());
    wash.setColorAt(0, ODColor::withOpacity(gradientIndigo, 0.08));
    wash.setColorAt(1, ODColor::withOpacity(ODColor::teal, 0.05));
    painter.fillPath(outline, wash);
    painter.setPen(QPen(QColor::fromRgbF(0.549f, 0.627f, 0.863f, 0.15f), 1));
    painter.drawPath(outline);
}

} // namespace kestrov
