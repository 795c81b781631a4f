#pragma once

#include "time/Clock.h"

namespace kestrov {

// How points in time appear in the document being read.
enum class JsonDateForm {
    iso8601, // whole-second ISO-8601 text: the snapshot cache and the agent's export
    secondsSince1970, // a plain number: the run recorder's own lines
};

// What a decoder needs beyond the JSON itself. Passed down unchanged into nested records.
struct JsonContext {
    JsonDateForm dates = JsonDateForm::iso8601;
    Clock clock = systemClock(); // "now" for fields that default to the moment of decoding
};

} // namespace kestrov
