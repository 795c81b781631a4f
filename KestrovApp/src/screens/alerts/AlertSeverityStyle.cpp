#include "screens/alerts/AlertSeverityStyle.h"

#include "design/tokens/ODColor.h"

namespace kestrov::AlertSeverityStyle {

QString word(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::info:
        break;
    case AlertSeverity::warning:
        return QStringLiteral("Warning");
    case AlertSeverity::critical:
        return QStringLiteral("Critical");
    }
    return QStringLiteral("Info");
}

QColor color(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::info:
        break;
    case AlertSeverity::warning:
        return ODColor::amber;
    case AlertSeverity::critical:
        return ODColor::red;
    }
    return ODColor::teal;
}

} // namespace kestrov::AlertSeverityStyle
