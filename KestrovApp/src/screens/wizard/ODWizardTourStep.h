#pragma once

#include <QWidget>

class QLabel;

namespace kestrov {

class ConnectionWizardController;
class ODButton;
class Preferences;

// The closing tour: four cards of the places the user will live in, and "Open dashboard".
class ODWizardTourStep : public QWidget {
    Q_OBJECT

public:
    ODWizardTourStep(ConnectionWizardController& wizard, Preferences& preferences, QWidget* parent = nullptr);

    ODButton* actionButton() const { return m_action; }

    QLabel* gpusText() const { return m_gpusText; }
    QLabel* terminalText() const { return m_terminalText; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    ConnectionWizardController& m_wizard;
    Preferences& m_preferences;
    ODButton* m_action = nullptr;
    QWidget* m_live = nullptr;
    QLabel* m_gpusText = nullptr;
    QLabel* m_terminalText = nullptr;
};

} // namespace kestrov
