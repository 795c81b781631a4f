#include "screens/terminal/ODTerminalRailHeader.h"

#include "design/tokens/ODColor.h"
#include "screens/terminal/ODTerminalHeaderLine.h"

namespace kestrov {

ODTerminalRailHeader::ODTerminalRailHeader(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setObjectName(QStringLiteral("terminal-rail-header"));
    setFixedHeight(headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ODTerminalRailHeader::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODTerminalHeaderLine::paint(
        painter, box, {{}, {}, QStringLiteral("RECIPES"), ODColor::textTertiary, m_value.note, m_value.noteColor});
}

} // namespace kestrov
