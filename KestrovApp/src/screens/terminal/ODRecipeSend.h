#pragma once

#include <QDateTime>

namespace kestrov {

// What was last sent for one recipe.
struct ODRecipeSend {
    QDateTime at; // the last send
    bool executed = false; // it ended with a line break, so the shell ran it
    int hits = 0; // sends in the controller's life, from 1

    bool operator==(const ODRecipeSend&) const = default;
};

} // namespace kestrov
