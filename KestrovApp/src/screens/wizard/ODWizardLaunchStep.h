#pragma once

#include <QWidget>

namespace kestrov {

class ConnectionWizardController;
class ODButton;
class Preferences;

// The staged launch: "You’re all set", the launch bar and the stage line under it.
class ODWizardLaunchStep : public QWidget {
    Q_OBJECT

public:
    ODWizardLaunchStep(ConnectionWizardController& wizard, Preferences& preferences, QWidget* parent = nullptr);

    ODButton* actionButton() const { return m_action; }

private:
    void follow();

    ConnectionWizardController& m_wizard;
    Preferences& m_preferences;
    ODButton* m_action = nullptr;
    QWidget* m_live = nullptr;
};

} // namespace kestrov
