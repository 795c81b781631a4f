#pragma once

#include "json/JsonFields.h"

#include <QString>

#include <optional>

namespace kestrov {

// One DCGM profiling sample of a GPU as the run recorder writes it (snake_case keys). The activity
// figures are fractions of time, 0 to 1.
struct DCGMSample {
    double fp32Active = 0;
    double tensorActive = 0;
    double dramActive = 0;
    std::optional<double> tflopsAchieved{};
    double tflopsPeak = 0;
    std::optional<QString> reason{};

    bool operator==(const DCGMSample&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("fp32_active", s.fp32Active);
        f.required("tensor_active", s.tensorActive);
        f.required("dram_active", s.dramActive);
        f.optional("tflops_achieved", s.tflopsAchieved);
        f.required("tflops_peak", s.tflopsPeak);
        f.optional("reason", s.reason);
    }
    KESTROV_JSON_RECORD(DCGMSample)
};

} // namespace kestrov
