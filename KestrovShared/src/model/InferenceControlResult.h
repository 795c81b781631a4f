#pragma once

#include <QString>

namespace kestrov {

// The outcome of one start, stop or model-selection command sent to a server's model manager.
// It has no JSON form.
struct InferenceControlResult {
    bool isSuccess = false;
    QString message{}; // one line for the user
};

} // namespace kestrov
