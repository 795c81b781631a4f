#include "wizard/WizardConnectDraft.h"

#include "text/TextRules.h"

namespace kestrov {

namespace {

bool isBlank(const QString& text)
{
    return TextRules::trimmed(text).isEmpty();
}

} // namespace

std::optional<qint64> WizardConnectDraft::port() const
{
    return TextRules::readInt64(TextRules::trimmed(portText));
}

QSet<WizardFieldError> WizardConnectDraft::errors() const
{
    QSet<WizardFieldError> found;
    if (isBlank(host))
        found.insert(WizardFieldError::emptyHost);
    if (isBlank(username))
        found.insert(WizardFieldError::emptyUsername);
    if (const auto p = port(); !p || *p < 1 || *p > 65535)
        found.insert(WizardFieldError::invalidPort);
    if (authMethod == WizardAuthMethod::sshKey) {
        if (isBlank(keyPath))
            found.insert(WizardFieldError::emptyKeyPath);
        if (isBlank(password))
            found.insert(WizardFieldError::emptyPassword);
    }
    return found;
}

} // namespace kestrov
