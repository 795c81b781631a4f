#pragma once

#include "json/JsonFields.h"

#include <QDateTime>
#include <QString>

namespace kestrov {

// The answer of one chat completion.
struct AnthropicInsight {
    QString text{}; // the first reply choice's content, exactly as received
    QString model{}; // the model id that was asked for, not the one the service reports
    QDateTime generatedAt{}; // when the reply was read

    bool operator==(const AnthropicInsight&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("text", s.text);
        f.required("model", s.model);
        f.required("generatedAt", s.generatedAt);
    }
    KESTROV_JSON_RECORD(AnthropicInsight)
};

} // namespace kestrov
