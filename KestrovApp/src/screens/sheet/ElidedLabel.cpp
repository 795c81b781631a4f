#include "screens/sheet/ElidedLabel.h"

#include "design/format/PlainToolTip.h"

namespace kestrov {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, const QFont& font, const QColor& color, QWidget* parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette shade = palette();
    shade.setColor(QPalette::WindowText, color);
    setPalette(shade);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    setToolTip(PlainToolTip::from(text));
    fit();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::fit()
{
    // A line break would make a second line: the one-line form shows it as a space.
    QString line = m_full;
    line.replace(u'\n', u' ');
    setText(width() > 1 ? fontMetrics().elidedText(line, m_mode, width()) : line);
}

} // namespace kestrov
