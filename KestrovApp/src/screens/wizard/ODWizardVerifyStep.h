#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace kestrov {

class ConnectionWizardController;
class ODButton;
class ODProcessSpinner;
class ODWizardCheckRow;
class ODWizardHeading;
class WidgetFades;

// The checks of the connection as they run: one row per check in a well, the note after an early stop, the
// store's line when the record could not be saved, "Edit connection" (off while checking), "Retry" after a failed
// run, and a spinner with "checking…" while the run goes on. A row's change of status and the actions' change as a run
// starts or ends ease over a moment, the row's old look fading out over its new one.
class ODWizardVerifyStep : public QWidget {
    Q_OBJECT

public:
    explicit ODWizardVerifyStep(ConnectionWizardController& wizard, QWidget* parent = nullptr);

    ODWizardHeading* heading() const { return m_heading; }
    QList<ODWizardCheckRow*> rows() const { return m_rows; }
    QLabel* noteLabel() const { return m_note; }
    QLabel* saveErrorLabel() const { return m_saveError; }
    ODButton* editButton() const { return m_edit; }
    ODButton* retryButton() const { return m_retry; }
    QWidget* checkingIndicator() const { return m_checking; }
    const WidgetFades& checkFades() const { return *m_checkFades; }
    const WidgetFades& actionFades() const { return *m_actionFades; }

    static constexpr double checkEaseSeconds = 0.15;
    static constexpr double actionEaseSeconds = 0.12;

private:
    void follow();

    ConnectionWizardController& m_wizard;
    ODWizardHeading* m_heading;
    QList<ODWizardCheckRow*> m_rows;
    QLabel* m_note;
    QLabel* m_saveError;
    ODButton* m_edit;
    ODButton* m_retry;
    QWidget* m_checking;
    WidgetFades* m_checkFades = nullptr;
    WidgetFades* m_actionFades = nullptr;
    bool m_shownVerifying = false;
};

} // namespace kestrov
