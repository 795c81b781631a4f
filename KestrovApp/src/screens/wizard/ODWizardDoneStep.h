#pragma once

#include <QWidget>

namespace kestrov {

class ConnectionWizardController;
class ODConfigGrid;
class ODButton;
class Preferences;

// The page after a verified and saved server: a check mark, the saved address, what was saved, and "Continue".
class ODWizardDoneStep : public QWidget {
    Q_OBJECT

public:
    ODWizardDoneStep(ConnectionWizardController& wizard, Preferences& preferences, QWidget* parent = nullptr);

    ODButton* actionButton() const { return m_action; }

private:
    void follow();

    ConnectionWizardController& m_wizard;
    Preferences& m_preferences;
    ODButton* m_action = nullptr;
    QWidget* m_live = nullptr;
    ODConfigGrid* m_grid = nullptr;
};

} // namespace kestrov
