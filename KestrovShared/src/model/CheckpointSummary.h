#pragma once

#include "json/JsonFields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace kestrov {

// One checkpoint a run has written.
struct CheckpointSummary {
    QUuid id{};
    QString name{};
    QDateTime timestamp{};
    double sizeGB = 0;
    bool isBest = false;

    bool operator==(const CheckpointSummary&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("name", s.name);
        f.required("timestamp", s.timestamp);
        f.required("sizeGB", s.sizeGB);
        f.required("isBest", s.isBest);
    }
    KESTROV_JSON_RECORD(CheckpointSummary)
};

} // namespace kestrov
