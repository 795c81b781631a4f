#include "screens/legacy/labcopilot/LegacyLook.h"

#include <QLabel>

namespace kestrov::LegacyLook {

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setObjectName(objectName);
    setTextColor(*label, color);
    return label;
}

void setTextColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

} // namespace kestrov::LegacyLook
