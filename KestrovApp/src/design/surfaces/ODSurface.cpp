#include "design/surfaces/ODSurface.h"

#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace kestrov {

ODSurface::ODSurface(Look look, qreal radius, qreal padding, bool fill, QWidget* parent)
    : ODPaintedWidget(parent)
    , m_look(look)
    , m_radius(radius)
    , m_fill(fill)
    , m_layout(new QVBoxLayout(this))
{
    const int inset = int(std::lround(std::max<qreal>(padding, 0)));
    m_layout->setContentsMargins(inset, inset, inset, inset);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, fill ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

void ODSurface::setContent(QWidget* content)
{
    delete m_content;
    m_content = content;
    if (!content)
        return;
    const bool wantsHeight = content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    m_layout->addWidget(content, 1, m_fill && !wantsHeight ? Qt::AlignTop : Qt::Alignment());
    keepToContentHeight();
}

bool ODSurface::event(QEvent* event)
{
    const bool handled = ODPaintedWidget::event(event);
    // Content that asks for another height at the same width (a longer text) is followed as well, and so is
    // content that changed while the surface was hidden.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        keepToContentHeight();
    return handled;
}

void ODSurface::resizeEvent(QResizeEvent* event)
{
    ODPaintedWidget::resizeEvent(event);
    keepToContentHeight();
}

void ODSurface::keepToContentHeight()
{
    if (m_fill)
        return;
    // A fixed size policy would hold the surface to its size hint, which knows nothing of wrapped text at the
    // width it ends up with; the most it may take follows the width instead. A surface not yet shown has no width
    // of its own, and changes of its content do not reach it (layouts never activated pass no requests up), so a
    // cap taken then would only cut short what a parent measures it at: it waits for the surface to show.
    int height = QWIDGETSIZE_MAX;
    if (isVisible()) {
        const int forWidth = m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(width()) : -1;
        height = forWidth >= 0 ? forWidth : m_layout->totalSizeHint().height();
    }
    if (height != maximumHeight())
        setMaximumHeight(height);
}

void ODSurface::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QRectF edge = ODGlass::insideEdge(box);
    switch (m_look) {
    case Look::glass:
    case Look::nestedGlass:
        ODGlass{m_radius, m_look == Look::nestedGlass}.paint(painter, edge);
        break;
    case Look::well:
        ODGlass::paintOutlined(painter, edge, m_radius, ODColor::well, ODColor::wellBorder);
        break;
    }
}

} // namespace kestrov
