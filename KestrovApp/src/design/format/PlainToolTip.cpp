#include "design/format/PlainToolTip.h"

#include <QTextDocument>

namespace kestrov::PlainToolTip {

QString from(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace kestrov::PlainToolTip
