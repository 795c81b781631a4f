#pragma once

#include <QWidget>

namespace kestrov {

class ConnectionWizardController;
class ODButton;
class Preferences;

// The accent theme pick: every theme in four columns over the wizard's own theme store, and "Launch OrivDanth"
// in the accent of the moment.
class ODWizardThemeStep : public QWidget {
    Q_OBJECT

public:
    ODWizardThemeStep(ConnectionWizardController& wizard, Preferences& preferences, QWidget* parent = nullptr);

    ODButton* actionButton() const { return m_action; }

private:
    void follow();

    ConnectionWizardController& m_wizard;
    Preferences& m_preferences;
    ODButton* m_action = nullptr;
    QWidget* m_live = nullptr;
};

} // namespace kestrov
