#include "screens/terminal/ODTerminalCategoryHeader.h"

#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "screens/terminal/ODTerm.h"
#include "screens/terminal/ODTerminalHeaderLine.h"

#include <QPainter>

namespace kestrov {

ODTerminalCategoryHeader::ODTerminalCategoryHeader(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setObjectName(QStringLiteral("terminal-category-header"));
    setFixedHeight(headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ODTerminalCategoryHeader::paintComponent(QPainter& painter, const QRectF& box) const
{
    // The rail's fill over an opaque base, so rows scrolling under a pinned header do not show through it.
    painter.fillRect(box, ODTerm::surface);
    painter.fillRect(box, ODTerm::railFill);
    painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), ODDivider::color());
    ODTerminalHeaderLine::paint(painter, box.adjusted(0, 0, 0, -1),
                                {m_value.look.symbol, m_value.look.color, m_value.look.title, ODColor::textSecondary,
                                 m_value.countText, ODColor::textDim});
}

} // namespace kestrov
