#include "screens/network/ODNMSlotText.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

namespace kestrov {

void ODNMSlotText::title(QPainter& painter, const QRectF& box, const QString& text)
{
    TextLine::draw(painter, box, text, TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34),
                   ODColor::textTertiary);
}

QStringList ODNMSlotText::wrapped(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QStringList lines;
    if (maxLines <= 0 || !(width > 0))
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest, cut at its end.
            lines << TextLine::elided(text.mid(line.textStart()), font, width, Qt::ElideRight);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void ODNMSlotText::centredTwoLines(
    QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color)
{
    const QStringList lines = wrapped(text, font, box.width(), 2);
    const qreal lineHeight = QFontMetricsF(font).height();
    qreal y = box.center().y() - lineHeight * lines.size() / 2;
    for (const QString& line : lines) {
        TextLine::draw(painter, QRectF(box.left(), y, box.width(), lineHeight), line, font, color, Qt::AlignCenter);
        y += lineHeight;
    }
}

} // namespace kestrov
