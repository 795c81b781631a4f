#include "events/LabDanthSeverity.h"

namespace kestrov {

QString hex(LabDanthSeverity severity)
{
    switch (severity) {
    case LabDanthSeverity::info:
        return QStringLiteral("#0969da");
    case LabDanthSeverity::warning:
        return QStringLiteral("#bf8700");
    case LabDanthSeverity::critical:
        return QStringLiteral("#cf222e");
    }
    return {};
}

QColor color(LabDanthSeverity severity)
{
    switch (severity) {
    case LabDanthSeverity::info:
        return QColor(0x0a, 0x84, 0xff);
    case LabDanthSeverity::warning:
        return QColor(0xff, 0x9f, 0x0a);
    case LabDanthSeverity::critical:
        return QColor(0xff, 0x45, 0x3a);
    }
    return {};
}

} // namespace kestrov
