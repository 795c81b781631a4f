#pragma once

#include "json/JsonFields.h"
#include "screens/wizard/agent/AgentCapability.h"

#include <QStringList>

namespace kestrov {

template <>
struct JsonCodec<AgentCapability> {
    static std::optional<AgentCapability> read(const QJsonValue& value, const JsonContext&);
    static QJsonValue write(AgentCapability value) { return value.rawValue(); }
};

// The settings a server's telemetry agent is to be given: what it exposes, its loopback port, and the bounds
// of its answers. Values outside the ranges are kept until `normalized`, so an editor can show what was typed.
struct AgentWizardSettings {
    // A closed range, both ends included.
    struct Range {
        qint64 low;
        qint64 high;
        constexpr qint64 clamp(qint64 value) const { return value < low ? low : value > high ? high : value; }
        constexpr bool contains(qint64 value) const { return value >= low && value <= high; }
    };
    static constexpr Range portRange{1, 65535};
    static constexpr Range processLimitRange{25, 5000};
    static constexpr Range summaryDaysRange{1, 90};

    AgentCapability capabilities;
    qint64 port = 0;
    qint64 processLimit = 0;
    qint64 summaryDays = 0;

    // The numbers clamped into their ranges; the capabilities as they are, an empty set included.
    AgentWizardSettings normalized() const;
    // What is wrong, in a fixed order; empty when the settings are valid.
    QStringList validationMessages() const;
    bool isValid() const { return validationMessages().isEmpty(); }

    bool operator==(const AgentWizardSettings&) const = default;

    template <class Fields, class Self>
    static void jsonFields(Fields& f, Self& s)
    {
        f.required("capabilities", s.capabilities);
        f.required("port", s.port);
        f.required("processLimit", s.processLimit);
        f.required("summaryDays", s.summaryDays);
    }
    KESTROV_JSON_RECORD(AgentWizardSettings)
};

} // namespace kestrov
