#pragma once

#include "json/JsonFields.h"
#include "recorder/DCGMSample.h"
#include "recorder/StackFrame.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One line of a run-recorder log (snake_case keys). `t` is read as seconds since 1970 when it is a
// number, else in the document's date form, so the recorder's own lines and the snapshot cache
// (which writes ISO-8601 text) both read.
struct RecorderLogPoint {
    QDateTime t{};
    QString phase{}; // "snapshot" marks the periodic sample lines
    std::optional<double> gpuUtil{};
    std::optional<double> vramMB{};
    std::optional<double> powerW{};
    std::optional<DCGMSample> dcgm{};
    std::optional<QList<StackFrame>> pySpy{}; // strict: one bad stack fails the point
    std::optional<QString> text{};
    std::optional<QString> cmdline{};

    bool operator==(const RecorderLogPoint&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("t", s.t, SecondsOrContextDate{});
        f.defaulted("phase", s.phase, QStringLiteral("snapshot"));
        f.optional("gpu_util", s.gpuUtil);
        f.optional("vram_mb", s.vramMB);
        f.optional("power_w", s.powerW);
        f.optional("dcgm", s.dcgm);
        f.optional("py_spy", s.pySpy);
        f.optional("text", s.text);
        f.optional("cmdline", s.cmdline);
    }
    KESTROV_JSON_RECORD(RecorderLogPoint)
};

} // namespace kestrov
