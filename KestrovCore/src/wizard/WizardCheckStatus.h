#pragma once

#include <QString>

#include <utility>

namespace kestrov {

// The state of one connection check. Only a finished check carries a message: the sentence the user
// reads under the check's title.
class WizardCheckStatus {
public:
    enum class Kind { passed, failed, pending, running };

    // A check that has not started.
    WizardCheckStatus() = default;

    static WizardCheckStatus passed(const QString& message) { return {Kind::passed, message}; }
    static WizardCheckStatus failed(const QString& message) { return {Kind::failed, message}; }
    static WizardCheckStatus pending() { return {Kind::pending, {}}; }
    static WizardCheckStatus running() { return {Kind::running, {}}; }

    Kind kind() const { return m_kind; }
    // The message of a passed or failed check; empty for the others.
    const QString& message() const { return m_message; }
    bool isPassed() const { return m_kind == Kind::passed; }
    bool isFailed() const { return m_kind == Kind::failed; }

    bool operator==(const WizardCheckStatus&) const = default;

private:
    WizardCheckStatus(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
    {
    }

    Kind m_kind = Kind::pending;
    QString m_message;
};

} // namespace kestrov
