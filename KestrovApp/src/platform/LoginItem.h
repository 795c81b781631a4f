#pragma once

#include <QString>

#include <expected>

namespace kestrov {

// The desktop's record that starts the program when the user logs in. The record lives outside the program:
// isEnabled() always asks it afresh.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    virtual bool isEnabled() const = 0;
    // Each gives a readable reason when the desktop's record could not be changed.
    virtual std::expected<void, QString> enable() = 0;
    virtual std::expected<void, QString> disable() = 0;
};

} // namespace kestrov
