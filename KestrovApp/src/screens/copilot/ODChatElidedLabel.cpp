#include "screens/copilot/ODChatElidedLabel.h"

namespace kestrov {

ODChatElidedLabel::ODChatElidedLabel(Qt::TextElideMode mode, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ODChatElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    elide();
}

QSize ODChatElidedLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void ODChatElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ODChatElidedLabel::elide()
{
    setText(fontMetrics().elidedText(m_full, m_mode, std::max(width(), 1)));
}

} // namespace kestrov
