#pragma once

#include "wizard/WizardFieldError.h"

#include <QHash>
#include <QWidget>

class QLabel;

namespace kestrov {

class ConnectionWizardController;
class ODButton;
class ODField;
class ODWizardFieldError;

// The connection form: server name, host, user and port, then the key path and password, each validated field
// marked and explained the moment the form changes; "Back" and "Continue", which stays off while any field is
// wrong. Return in a field submits nothing.
class ODWizardConnectStep : public QWidget {
    Q_OBJECT

public:
    explicit ODWizardConnectStep(ConnectionWizardController& wizard, QWidget* parent = nullptr);

    enum class Input { name, host, username, port, keyPath, password };
    ODField* field(Input input) const { return m_fields.value(input); }
    // The error line under the field of `error`.
    ODWizardFieldError* errorLine(WizardFieldError error) const { return m_errors.value(error); }
    ODButton* backButton() const { return m_back; }
    ODButton* continueButton() const { return m_continue; }

private:
    ODField* addField(Input input, const QString& label, const QString& placeholder, bool secure, bool monospaced);
    void edit(Input input, const QString& text);
    void follow();

    ConnectionWizardController& m_wizard;
    QHash<Input, ODField*> m_fields;
    QHash<WizardFieldError, ODWizardFieldError*> m_errors;
    ODButton* m_back;
    ODButton* m_continue;
    QLabel* m_keyNote = nullptr;
};

inline size_t qHash(ODWizardConnectStep::Input input, size_t seed = 0)
{
    return ::qHash(static_cast<int>(input), seed);
}

} // namespace kestrov
