#pragma once

#include "wizard/WizardAuthMethod.h"
#include "wizard/WizardFieldError.h"

#include <QSet>
#include <QString>

#include <optional>

namespace kestrov {

// The wizard's connection form as the user types it. Nothing is trimmed or expanded here: the key
// path keeps a leading "~" as typed.
struct WizardConnectDraft {
    QString name; // may stay blank
    QString host;
    QString username;
    QString portText;
    WizardAuthMethod authMethod = WizardAuthMethod::sshKey;
    QString keyPath;
    // Kept in the password store by the wizard, for signing in while the key is not yet authorised.
    QString password;

    // The port as typed: trimmed, an optional sign and ASCII digits within 64 bits. Zero and negative
    // values parse; `errors` rejects them.
    std::optional<qint64> port() const;

    // Every problem of the form. The key method needs both a key path and a password; the agent
    // method looks at neither. The name is never checked.
    QSet<WizardFieldError> errors() const;

    bool isValid() const { return errors().isEmpty(); }

    bool operator==(const WizardConnectDraft&) const = default;
};

} // namespace kestrov
