#pragma once

#include <QWidget>

class QLabel;

namespace kestrov {

class ConnectionWizardController;
class ODLaunchBar;
class Preferences;

// The staged launch: "You’re all set", the launch bar and the stage line under it.
class ODWizardLaunchStep : public QWidget {
    Q_OBJECT

public:
    ODWizardLaunchStep(ConnectionWizardController& wizard, const Preferences& preferences, QWidget* parent = nullptr);

    ODLaunchBar* bar() const { return m_bar; }

private:
    void follow();

    ConnectionWizardController& m_wizard;
    ODLaunchBar* m_bar;
    QLabel* m_stage;
};

} // namespace kestrov
