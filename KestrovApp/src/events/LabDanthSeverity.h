#pragma once

#include "wire/WireEnum.h"

#include <QColor>
#include <QString>

namespace kestrov {

enum class LabDanthSeverity { info, warning, critical };

template <>
struct EnumTable<LabDanthSeverity> {
    static constexpr std::array<EnumCase<LabDanthSeverity>, 3> cases{{
        {LabDanthSeverity::info, "info", "Info"},
        {LabDanthSeverity::warning, "warning", "Warning"},
        {LabDanthSeverity::critical, "critical", "Critical"},
    }};
};

// The colour of the severity band in mails, as "#rrggbb".
QString hex(LabDanthSeverity severity);

// The standard system blue, orange or red (their dark-appearance values, as the main window is dark).
QColor color(LabDanthSeverity severity);

} // namespace kestrov
