#pragma once

#include "json/JsonFields.h"

#include <QList>
#include <QString>

namespace kestrov {

// One sampled Python stack of one thread, frames in the recorder's order.
struct StackFrame {
    QString thread{};
    QList<QString> frames{};

    bool operator==(const StackFrame&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("thread", s.thread);
        f.required("frames", s.frames);
    }
    KESTROV_JSON_RECORD(StackFrame)
};

} // namespace kestrov
