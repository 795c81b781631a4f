#include "screens/legacy/services/SelectableLine.h"

#include <QResizeEvent>

namespace kestrov {

SelectableLine::SelectableLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(parent)
    , m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setLabelColor(*this, color);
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

void setLabelColor(QWidget& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label.setPalette(palette);
}

} // namespace kestrov
