#pragma once

#include "recorder/RecorderLogPoint.h"
#include "recorder/StackFrame.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace kestrov {

// Reads a run recorder's log: one JSON object per line, possibly mixed with other output.
namespace RecorderLineParser {

// The lines that decode as points, earliest first; points with the same time keep their line order.
QList<RecorderLogPoint> parse(QStringView text);

// The latest point whose phase is "snapshot".
std::optional<RecorderLogPoint> latestSnapshot(QStringView text);

// The first stack of the latest point that carries stack samples.
std::optional<StackFrame> latestStack(QStringView text);

} // namespace RecorderLineParser

} // namespace kestrov
