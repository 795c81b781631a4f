#include "screens/terminal/ODTerminalRailHeader.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal padX = 14;
constexpr qreal minimumGap = 6;
constexpr qreal spacing = 8;

} // namespace

ODTerminalRailHeader::ODTerminalRailHeader(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setObjectName(QStringLiteral("terminal-rail-header"));
    setFixedHeight(headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ODTerminalRailHeader::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont title = TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34);
    const QString recipes = QStringLiteral("RECIPES");
    const qreal titleWidth = QFontMetricsF(title).horizontalAdvance(recipes);
    TextLine::draw(painter, QRectF(box.left() + padX, box.top(), titleWidth + 1, box.height()), recipes, title,
                   ODColor::textTertiary);
    // The note keeps to the right and is cut at its end when the rail is narrow.
    const QFont note = ODFont::mono(9.5);
    const qreal start = box.left() + padX + titleWidth + spacing + minimumGap + spacing;
    const qreal room = std::max<qreal>(0, box.right() - padX - start);
    TextLine::draw(painter, QRectF(start, box.top(), room, box.height()), m_value.note, note, m_value.noteColor,
                   Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace kestrov
