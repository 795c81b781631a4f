#include "screens/legacy/labcopilot/LegacyLook.h"

#include "screens/legacy/TextColor.h"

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

} // namespace kestrov::LegacyLook
