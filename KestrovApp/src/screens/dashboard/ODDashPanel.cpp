#include "screens/dashboard/ODDashPanel.h"

#include "design/paint/ContinuousShape.h"
#include "design/surfaces/ODGlass.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr qreal highlightHeight = 2;
constexpr qreal highlightInset = 10;

QWidget* inset(QWidget* content)
{
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(0);
    column->addWidget(content);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return frame;
}

} // namespace

ODDashPanel::ODDashPanel(QWidget* parent)
    : ODCard(0, true, parent)
{
}

void ODDashPanel::setCardContent(QWidget* content)
{
    setContent(inset(content));
}

QWidget* ODDashPanel::column(const QList<QWidget*>& parts, const QList<int>& spacesAfter)
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        stack->addWidget(parts[i], parts[i]->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag ? 1 : 0);
        if (spacesAfter.value(i) > 0)
            stack->addSpacing(spacesAfter[i]);
    }
    return content;
}

void ODDashPanel::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODCard::paintComponent(painter, box);
    const QRectF edge = ODGlass::insideEdge(box);
    QLinearGradient light(edge.topLeft(), edge.topLeft() + QPointF(0, highlightHeight));
    light.setColorAt(0, QColor(255, 255, 255, 23));
    light.setColorAt(1, Qt::transparent);
    painter.save();
    painter.setClipPath(ContinuousShape::roundedRect(edge, radius()));
    painter.fillRect(
        QRectF(edge.left() + highlightInset, edge.top(), edge.width() - 2 * highlightInset, highlightHeight), light);
    painter.restore();
}

} // namespace kestrov
