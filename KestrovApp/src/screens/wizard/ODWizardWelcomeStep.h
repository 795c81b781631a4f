#pragma once

#include <QWidget>

namespace kestrov {

class ConnectionWizardController;
class ODButton;

// The wizard's first page: what OrivDanth does, three features, what the user needs, and "Get Started".
class ODWizardWelcomeStep : public QWidget {
    Q_OBJECT

public:
    explicit ODWizardWelcomeStep(ConnectionWizardController& wizard, QWidget* parent = nullptr);

    ODButton* getStartedButton() const { return m_getStarted; }

private:
    ODButton* m_getStarted;
};

} // namespace kestrov
