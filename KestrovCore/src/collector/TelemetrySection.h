#pragma once

#include "wire/WireEnum.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <array>

namespace kestrov {

// The sections of a telemetry bundle, the one text format every server is read through: the
// collection script prints it, and a telemetry agent sends the same text in its export. Each section
// starts at its marker line "__KESTROV_SECTION_<raw value>__" and holds one tool's raw output.
enum class TelemetrySection { gpu, gpuProcesses, processes, cpuThermal, diskIO, loadAvg, log };

template <>
struct EnumTable<TelemetrySection> {
    static constexpr std::array<EnumCase<TelemetrySection>, 7> cases{{
        {TelemetrySection::gpu, "GPU", "GPU"},
        {TelemetrySection::gpuProcesses, "GPU_PROCESSES", "GPU processes"},
        {TelemetrySection::processes, "PROCESSES", "Processes"},
        {TelemetrySection::cpuThermal, "CPU_THERMAL", "CPU thermal"},
        {TelemetrySection::diskIO, "DISK_IO", "Disk I/O"},
        {TelemetrySection::loadAvg, "LOADAVG", "Load average"},
        {TelemetrySection::log, "LOG", "Log"},
    }};
};

// A bundle cut into its sections. A section whose marker never appeared has no entry.
using TelemetryBundle = QMap<TelemetrySection, QString>;

// "__KESTROV_SECTION_" + the raw value + "__".
QString sectionMarker(TelemetrySection section);

// Cuts a bundle at its marker lines (a marker may stand between blanks and be followed by the
// output's marker token, see MarkerSections.h, but stands beside no other text). Every other line
// after a marker belongs to the latest marker's section, unchanged and followed by a line feed; a
// marker seen again continues its section; lines before the first marker are dropped. The LOG
// section, the last one a bundle prints, runs to the end: a log that holds marker lines reopens no
// section, also in an agent's bundle, whose markers carry no token.
TelemetryBundle parseTelemetryBundle(QStringView text);

// The section's text, the empty text when the bundle lacks it.
QString sectionText(const TelemetryBundle& bundle, TelemetrySection section);

} // namespace kestrov
