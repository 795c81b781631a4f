#include "screens/legacy/services/SelectableLine.h"

#include "screens/legacy/TextColor.h"

#include <QResizeEvent>

namespace kestrov {

SelectableLine::SelectableLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(parent)
    , m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setTextColor(*this, color);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // As wide as it is offered, never wider than the whole text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    setText(text);
}

void SelectableLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, event->size().width());
    if (shown != text())
        setText(shown);
}

} // namespace kestrov
